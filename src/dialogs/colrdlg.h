// The colour scheme dialog: four radio buttons, one per screen palette, with
// OK and Cancel. Its data record is the 16-bit palette selector.
#pragma once

#include "dialogs/clusters.h"
#include "dialogs/uidlg.h"

class _COLRDLG : public UIDLG {
public:
    _COLRDLG();

    void vGetData(void* record) override;
    void vSetData(void* record) override;

    UIW_RADBUTS* m_pSels;
};
