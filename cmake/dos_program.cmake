# DOS programs of our own (.COM), assembled at build time by the system's binutils from
# 16-bit assembly in dos/: tabul_dos_program(NAME) turns dos/NAME.S into
# ${CMAKE_BINARY_DIR}/dos/NAME.COM (upper case: the name DOS lists). A host without the
# binutils builds the program without them and says so once.
find_program(TABUL_AS NAMES as)
find_program(TABUL_LD NAMES ld)
if(NOT TABUL_AS OR NOT TABUL_LD)
  message(STATUS "as or ld not found: the DOS programs are not built")
endif()
function(tabul_dos_program name)
  if(NOT TABUL_AS OR NOT TABUL_LD)
    return()
  endif()
  string(TOUPPER ${name} upper)
  set(source ${CMAKE_SOURCE_DIR}/dos/${name}.S)
  set(object ${CMAKE_BINARY_DIR}/dos/${name}.o)
  set(output ${CMAKE_BINARY_DIR}/dos/${upper}.COM)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/dos
    COMMAND ${TABUL_AS} --32 -o ${object} ${source}
    COMMAND ${TABUL_LD} -m elf_i386 -Ttext=0x100 --oformat binary -o ${output} ${object}
    DEPENDS ${source} VERBATIM)
  add_custom_target(dos_${name} ALL DEPENDS ${output})
endfunction()
