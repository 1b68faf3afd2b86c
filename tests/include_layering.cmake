# One rule of the layering, checked as the build applies it: compiled with the include folders a
# library's own files get, a header it may include is found and one it may not is not.
#   cmake -DCOMPILER=c++ -DINCLUDES='dir|dir|...' -DALLOWED=display/frame.h -DREFUSED=app/options.h
#         -P include_layering.cmake
string(REPLACE "|" ";" folders "${INCLUDES}")
set(flags -std=c++20 -fsyntax-only)
foreach(folder ${folders})
  list(APPEND flags -I${folder})
endforeach()

function(compile header result_var error_var)
  # A probe of its own for each rule and header: rules that share a header run side by side.
  string(SHA1 stem "${INCLUDES}|${ALLOWED}|${REFUSED}|${header}")
  set(probe ${CMAKE_CURRENT_BINARY_DIR}/include_layering_${stem}.cpp)
  file(WRITE ${probe} "#include \"${header}\"\n")
  execute_process(COMMAND ${COMPILER} ${flags} ${probe} RESULT_VARIABLE result ERROR_VARIABLE error)
  file(REMOVE ${probe})
  set(${result_var} ${result} PARENT_SCOPE)
  set(${error_var} "${error}" PARENT_SCOPE)
endfunction()

# The allowed header first, so that a probe that fails for another reason fails the test.
compile(${ALLOWED} result error)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${ALLOWED} should compile here, but:\n${error}")
endif()
compile(${REFUSED} result error)
if(result EQUAL 0)
  message(FATAL_ERROR "${REFUSED} compiled, but the layering refuses it here")
endif()
string(FIND "${error}" "${REFUSED}" named)
if(named EQUAL -1 OR NOT error MATCHES "No such file|file not found")
  message(FATAL_ERROR "${REFUSED} failed for another reason than not being found:\n${error}")
endif()
