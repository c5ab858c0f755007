# Makes a program's crash reports name its functions and their source lines:
# dladdr names only exported functions, in one piece, the symboliser looks
# addresses up as linked, which a position-independent executable's are not,
# and it finds the source lines in the debug information, which -g adds
# whatever the build type.
function(corvanth_enable_stack_traces target)
  set_target_properties(${target} PROPERTIES ENABLE_EXPORTS ON)
  target_link_options(${target} PRIVATE -no-pie)
  target_compile_options(${target} PRIVATE -g $<$<CXX_COMPILER_ID:GNU>:-fno-reorder-blocks-and-partition>)
endfunction()
