# Libraries are the .cpp files of their folders (tests excluded), so parallel
# work on one folder never needs to edit a CMakeLists.txt. SOURCES names the
# files instead; INCLUDE replaces the source root as the library's include
# directory, so that it sees only the headers laid out there.
function(morvante_library name)
  cmake_parse_arguments(ARG "" "INCLUDE" "DIRS;DEPS;EXCLUDE;SOURCES" ${ARGN})
  set(sources ${ARG_SOURCES})
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  foreach(ex IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${ex}")
  endforeach()
  if(NOT sources)
    set(stub ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${stub} "")
    set(sources ${stub})
  endif()
  add_library(${name} STATIC ${sources})
  if(ARG_INCLUDE)
    target_include_directories(${name} PUBLIC ${ARG_INCLUDE})
  else()
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  endif()
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE morvante_warnings)
endfunction()

# One test executable per *_test.cpp file, so a half-written test elsewhere
# never stops another area's tests from building.
function(morvante_tests dir)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*_test.cpp)
  foreach(src IN LISTS tests)
    get_filename_component(stem ${src} NAME_WE)
    set(target ${dir}_${stem})
    add_executable(${target} ${src})
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main morvante_warnings)
    gtest_discover_tests(${target} TEST_PREFIX "${target}." DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
  endforeach()
endfunction()

# A one-way stack of libraries, one per folder of the current source folder,
# bottom first: LAYERS names the folders, TARGETS their libraries, DEPS what
# the bottom layer may use. Each layer is compiled against a view holding only
# its own folder and those below (ROOT/<layer>), so an include that goes up
# does not build; and each layer is linked whole against the layers below
# alone, so a call that goes up does not link. A layer may be a sub-folder
# (door/state): the headers lying in its parent folder itself (door/*.h) are
# in the view of that layer and every layer above, since they declare what the
# sub-layers share; the link check still keeps each sub-layer's calls.
function(morvante_stack root)
  cmake_parse_arguments(ARG "" "" "LAYERS;TARGETS;DEPS;EXCLUDE" ${ARGN})
  set(lower ${ARG_DEPS})
  set(seen)
  foreach(layer target IN ZIP_LISTS ARG_LAYERS ARG_TARGETS)
    list(APPEND seen ${layer})
    string(REPLACE "/" "_" layer_name ${layer})
    set(view ${CMAKE_BINARY_DIR}/include_views/${root}_${layer_name})
    file(REMOVE_RECURSE ${view})
    file(MAKE_DIRECTORY ${view}/${root})
    foreach(folder IN LISTS seen)
      get_filename_component(parent ${folder} DIRECTORY)
      if(parent)
        file(MAKE_DIRECTORY ${view}/${root}/${parent})
        file(GLOB shared_headers ${CMAKE_CURRENT_SOURCE_DIR}/${parent}/*.h)
        foreach(header IN LISTS shared_headers)
          get_filename_component(header_name ${header} NAME)
          file(CREATE_LINK ${header} ${view}/${root}/${parent}/${header_name} SYMBOLIC)
        endforeach()
      endif()
      file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${folder} ${view}/${root}/${folder} SYMBOLIC)
    endforeach()
    morvante_library(${target} DIRS ${layer} INCLUDE ${view} DEPS ${lower} EXCLUDE ${ARG_EXCLUDE})

    set(check ${CMAKE_CURRENT_BINARY_DIR}/${target}_link_check.cpp)
    file(WRITE ${check} "int main() { return 0; }\n")
    add_executable(${target}_link_check ${check})
    target_link_libraries(${target}_link_check PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${target}>" ${lower})
    set_target_properties(${target}_link_check PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    list(PREPEND lower ${target})
  endforeach()
endfunction()
