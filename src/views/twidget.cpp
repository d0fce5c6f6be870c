// The control base: redraw on focus broadcasts and the help line on the top
// screen row.
#include "views/twidget.h"

#include <cstdio>

#include "screen/uiscrn.h"
#include "views/appsvc.h"
#include "views/uigrp.h"

namespace {
// A copy, since the control that showed the line may go before the line.
char s_helpLine[256];
}  // namespace

const char* TWIDGET::sHelpLine() { return s_helpLine; }

void TWIDGET::sForgetHelpLine() { s_helpLine[0] = 0; }

TWIDGET::TWIDGET(const RECT& r, const char*, unsigned short) : UIVU(r) {}

void TWIDGET::vHandleBrdcastEvent(UIEVENT& e) {
    if (e.m_Code == UIBC_FOCUSED || e.m_Code == UIBC_UNFOCUSED) drawView();
}

void TWIDGET::mHelpLine(const char* text) {
    if (!owner || !(owner->state & UISF_VISIBLE)) return;
    if (!mGetState(UISF_FOCUSED | UISF_VISIBLE)) return;
    UIVU* app = AppSvc_AppView();
    if (!app) return;
    UISCRN::sSetForView(app);
    UISCRN::sWriteChar(0, 0, ' ', UICLR_HELPLINE, UISCRN::s_Wid);
    if (text) UISCRN::sWriteStr(0, 0, text, UICLR_HELPLINE);
    std::snprintf(s_helpLine, sizeof s_helpLine, "%s", text ? text : "");
}
