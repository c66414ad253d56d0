# drav_warnings(target): the project's warning set, errors when DRAV_WERROR is on.
function(drav_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wformat=2 -Wno-format-nonliteral -Wundef -Wcast-align
    -Wmissing-declarations)
  if(DRAV_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
