// The help document: a fixed topic text of lines separated by line feeds,
// shown 78 columns wide and 60 lines long whatever its text, with the
// topic's title in the header row.
#pragma once

#include "docs/ramdoc.h"

constexpr int32_t HELPDOC_WIDTH = 78;
constexpr int32_t HELPDOC_LINES = 60;

class HELPDOC : public RAMDOC {
public:
    // Neither string is owned: both are constant texts of the program.
    const char* m_pszTitle = "HELP";
    const char* m_pszText = nullptr;

    HELPDOC();

    void vHdrRender(TEXTPORT* port) override;
    void vRender(TEXTPORT* port) override;
    // Always "HELP": every help window has that title; the topic is in the
    // header row.
    const char* vDocQryName() override;
};
