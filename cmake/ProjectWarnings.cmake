# Every target of ours gets the same strict warnings, as errors.
add_library(parlora_warnings INTERFACE)
target_compile_options(parlora_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Werror
  -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual -Wcast-align -Wnull-dereference
  -Wimplicit-fallthrough -Wmissing-declarations)
