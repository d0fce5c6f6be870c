// The services views and dialogs need from the application above them:
// the next event (through the speed bar), posting an event, running a view
// modally, and the application view itself. The application installs them
// when it starts and removes them when it ends; without an application the
// defaults read the input service directly, post into its queue and
// run views with the plain modal run, so that modal loops work on their own
// (as in tests).
#ifndef TAVO_VIEWS_APPSVC_H
#define TAVO_VIEWS_APPSVC_H

#include "screen/event.h"

class UIVU;

struct UIAPPSVC {
    void (*pfGetEvent)(UIEVENT& e);         // UIAPP::sGetEvent
    void (*pfPutEvent)(UIEVENT& e);         // UIAPP::sPutEvent
    unsigned short (*pfExecView)(UIVU* v);  // UIAPP::execView
    UIVU* (*pfAppView)();                   // UIAPP::s_pSelf, or null
};

// Installs svc (kept by pointer; null goes back to the defaults) and answers
// the previous one (null for the defaults). A null member uses its default.
const UIAPPSVC* AppSvc_Install(const UIAPPSVC* svc);

// The services as views call them.
void AppSvc_GetEvent(UIEVENT& e);
void AppSvc_PutEvent(UIEVENT& e);
unsigned short AppSvc_ExecView(UIVU* v);
// The application view (the whole screen), or null when there is none.
UIVU* AppSvc_AppView();

// The defaults: UIINP::sGetEvent; UIINP::sPostEvent; the plain
// modal run (null gives kbEsc; else the selectable option is cleared for
// the run, the view made visible and drawn, vExecModal run, the modal bit
// cleared and the options restored; answers the end code).
void AppSvc_DefaultGetEvent(UIEVENT& e);
void AppSvc_DefaultPutEvent(UIEVENT& e);
unsigned short AppSvc_PlainExecView(UIVU* v);

#endif
