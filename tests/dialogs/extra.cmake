# A test-only program of the dialogs suite: it reads a file through the base
# layer with a device error injected, so that the end-to-end tests can answer
# the critical-error dialog on a real terminal.
tavo_e2e_program(tavo_criterr_probe "${CMAKE_CURRENT_SOURCE_DIR}/dialogs/probe/criterr_probe.cpp"
                 tavo_dialogs TAVO_CRITERR_PROBE)
