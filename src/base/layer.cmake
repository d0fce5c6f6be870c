# The base layer replaces the allocation operators; make sure its object is
# linked into every program that uses the layer, even when a sanitizer's
# runtime would otherwise satisfy operator new first.
target_link_options(${_lib} INTERFACE "-Wl,--undefined=P_HeapChk")
