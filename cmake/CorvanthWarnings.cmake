# The project's warnings, for every target of this project and only those: a
# program that adds the library as a subproject keeps its own. Call
# corvanth_set_warnings(${PROJECT_SOURCE_DIR}) once every target exists, so
# that a new target gets them too. With CORVANTH_WERROR they are errors,
# except in a target marked as a user's program (the target property
# CORVANTH_USER_PROGRAM, which each example has): its warnings show when it
# is built, and a program a user adds never fails the project's own build.
function(corvanth_set_warnings directory)
  set(warnings -Wall -Wextra -Wshadow)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      target_compile_options(${target} PRIVATE ${warnings})
      get_target_property(users ${target} CORVANTH_USER_PROGRAM)
      if(CORVANTH_WERROR AND NOT users)
        target_compile_options(${target} PRIVATE -Werror)
      endif()
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    corvanth_set_warnings(${subdirectory})
  endforeach()
endfunction()
