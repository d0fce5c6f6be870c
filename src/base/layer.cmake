# The base layer replaces the allocation operators. A sanitizer's runtime
# (a shared library linked first) already defines operator new, so the
# object holding the replacements would only be linked when something else
# in it is used; naming P_HeapChk (its mangled name) as undefined makes every
# program that links the layer take it.
target_link_options(${_lib} INTERFACE "-Wl,--undefined=_Z9P_HeapChkv")
