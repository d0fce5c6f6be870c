// The application's system menu: its pull-down, the handler of the system
// commands (calculator, shell escape, colours, configuration save and
// retrieve) and the wiring that gives the dialogs layer the application
// services it needs without depending on the shell.
#pragma once

// System command codes posted by the system menu.
enum : unsigned short {
    SYSCMD_CALCULATOR = 0x0451,
    SYSCMD_DOSSHELL = 0x0452,
    SYSCMD_COLORS = 0x0456,
    SYSCMD_SAVECFG = 0x0459,
    SYSCMD_LOADCFG = 0x045A,
};

// Called by the application when it starts (after the critical-error handler
// is installed) and when it ends: installs / removes the error box as the
// hook of Util_ErrBox and the dialogs' application services (menu row and
// speed bar around modal dialogs, the About box's title, saving and
// redrawing after a colour choice).
void SysDlg_Install();
void SysDlg_DeInstall();
