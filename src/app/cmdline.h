// The program's command line: options handled before the screen is taken
// (--help, --version, --print [--raw] FILE..., --codepage list) and the tables named to be opened
// in viewer windows at start-up in place of the Open dialog.
#pragma once

// Handles the options that end the run before the application starts.
// Returns -1 when the application should run (the named tables, if any, are
// then available through CmdLine_Count/CmdLine_File), otherwise the exit
// status the program should end with.
int CmdLine_Preflight(int argc, char** argv);

// Number of tables named on the command line (0 when none).
int CmdLine_Count();

// The i-th table named on the command line (0-based), or nullptr when i is
// out of range.
const char* CmdLine_File(int i);

// The code page chosen for the i-th table (--codepage, by its canonical
// name), "" when none was, nullptr when i is out of range.
const char* CmdLine_CodePage(int i);
