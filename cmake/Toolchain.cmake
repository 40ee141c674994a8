# Compiler launcher, linker and warnings shared by every target of the project.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
endif()

find_program(MOLD_PROGRAM mold)
if(MOLD_PROGRAM)
  add_link_options(-fuse-ld=mold)
endif()

set(SOVALIKO_WARNINGS -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual -Wno-missing-field-initializers)
if(SOVALIKO_WERROR)
  list(APPEND SOVALIKO_WARNINGS -Werror)
endif()

# Applies the project's warnings and hardening to one of our own targets.
function(sovaliko_target_defaults target)
  target_compile_options(${target} PRIVATE ${SOVALIKO_WARNINGS} -fstack-protector-strong)
  target_compile_definitions(${target} PRIVATE QT_USE_QSTRINGBUILDER)
endfunction()

if(SOVALIKO_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
