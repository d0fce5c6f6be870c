// The application services as views and dialogs reach them, with the
// defaults that let modal loops run without an application.
#include "views/appsvc.h"

#include "base/assert.h"
#include "screen/uiinp.h"
#include "views/uivu.h"
#include "screen/keys.h"

namespace {
const UIAPPSVC* g_pSvc = nullptr;
}

const UIAPPSVC* AppSvc_Install(const UIAPPSVC* svc) {
    const UIAPPSVC* old = g_pSvc;
    g_pSvc = svc;
    return old;
}

void AppSvc_DefaultGetEvent(UIEVENT& e) { UIINP::sGetEvent(e); }

void AppSvc_DefaultPutEvent(UIEVENT& e) { UIINP::sPostEvent(e); }

unsigned short AppSvc_PlainExecView(UIVU* v) {
    if (!v) return kbEsc;
    unsigned short saved = v->options;
    // Not selectable while modal: a press on it must not try to make it
    // the current child of whatever lies below.
    v->options = static_cast<unsigned short>(v->options & ~UIOF_SELECTABLE);
    v->state = static_cast<unsigned short>(v->state | UISF_VISIBLE);
    v->drawView();
    unsigned short code = v->vExecModal();
    v->vSetState(UISF_MODAL, 0);
    v->options = saved;
    P_ASSERT(heapcheck() >= 0);
    return code;
}

void AppSvc_GetEvent(UIEVENT& e) {
    if (g_pSvc && g_pSvc->pfGetEvent)
        g_pSvc->pfGetEvent(e);
    else
        AppSvc_DefaultGetEvent(e);
}

void AppSvc_PutEvent(UIEVENT& e) {
    if (g_pSvc && g_pSvc->pfPutEvent)
        g_pSvc->pfPutEvent(e);
    else
        AppSvc_DefaultPutEvent(e);
}

unsigned short AppSvc_ExecView(UIVU* v) {
    if (g_pSvc && g_pSvc->pfExecView) return g_pSvc->pfExecView(v);
    return AppSvc_PlainExecView(v);
}

UIVU* AppSvc_AppView() {
    if (g_pSvc && g_pSvc->pfAppView) return g_pSvc->pfAppView();
    return nullptr;
}
