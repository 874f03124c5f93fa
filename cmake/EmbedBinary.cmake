# Embedding of generated data tables.
#
# On ELF targets with GCC or Clang a generator writes binary data files and a small source that
# links them with the assembler's .incbin: nothing multi-megabyte is compiled. Elsewhere (MSVC,
# Mach-O) the same generator writes the values as initialisers in one large source instead.

if(CMAKE_EXECUTABLE_FORMAT STREQUAL "ELF" AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    set(jq04_incbin_default ON)
else()
    set(jq04_incbin_default OFF)
endif()

option(JQ04_EMBED_INCBIN "Link generated data files with the assembler's .incbin (ELF, GCC or Clang)"
       ${jq04_incbin_default})

# jq04_add_embedded_data(<object library> GENERATOR <executable target> [INCLUDE_DIRECTORIES ...]
#                        [COMMENT <text>])
# Runs the generator at build time as `<generator> --source <file> [--incbin <folder>]` and
# compiles what it writes into the object library <name>.
function(jq04_add_embedded_data name)
    cmake_parse_arguments(ARG "" "GENERATOR;COMMENT" "INCLUDE_DIRECTORIES" ${ARGN})

    set(folder ${CMAKE_CURRENT_BINARY_DIR}/${name})
    set(source ${folder}/${name}.cpp)
    set(arguments --source ${source})

    if(JQ04_EMBED_INCBIN)
        list(APPEND arguments --incbin ${folder})
    endif()

    add_custom_command(
        OUTPUT ${source}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
        COMMAND ${ARG_GENERATOR} ${arguments}
        DEPENDS ${ARG_GENERATOR}
        COMMENT "${ARG_COMMENT}"
        VERBATIM)

    add_library(${name} OBJECT ${source})
    target_include_directories(${name} PRIVATE ${ARG_INCLUDE_DIRECTORIES})
    target_compile_features(${name} PRIVATE cxx_std_20)
endfunction()
