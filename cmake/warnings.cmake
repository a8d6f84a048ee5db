# Warnings for the project's own targets: call unpark_warnings(target).
function(unpark_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(UNPARK_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
