# One static library per layer, made from every .cpp under its folder, so a new
# source file needs no edit here. A layer with no sources yet is an interface.
function(velloran_layer name dir)
  cmake_parse_arguments(L "" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${dir}/*.cpp")
  # Headers are listed too, so a new header with signals is always given to
  # the meta-object compiler (found beside its source only on a fresh build).
  file(GLOB_RECURSE hdrs CONFIGURE_DEPENDS "${dir}/*.h")
  foreach(ex IN LISTS L_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "${ex}")
    list(FILTER hdrs EXCLUDE REGEX "${ex}")
  endforeach()
  # The meta-object step of an existing build doesn't notice new files
  # (it only tracks the ones it scanned): start it afresh when the list changes.
  string(SHA1 listed "${srcs};${hdrs}")
  if(NOT listed STREQUAL "${VELLORAN_LISTED_${name}}")
    file(REMOVE "${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/timestamp")
    set(VELLORAN_LISTED_${name} "${listed}" CACHE INTERNAL "")
  endif()
  if(srcs)
    add_library(${name} STATIC ${srcs} ${hdrs})
    target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}/src")
    target_link_libraries(${name} PUBLIC ${L_DEPS})
    target_compile_definitions(${name} PUBLIC
      VELLORAN_VERSION="${PROJECT_VERSION}"
      VELLORAN_SOURCE_DATA_DIR="${VELLORAN_DATA_DIR}"
      VELLORAN_NOTES_ENDPOINT="${VELLORAN_NOTES_ENDPOINT}"
      VELLORAN_SEND_NOTES=$<BOOL:${VELLORAN_SENDS_NOTES}>
      $<$<BOOL:${VELLORAN_WEB}>:VELLORAN_WEB=1>
      $<$<BOOL:${VELLORAN_MOBILE}>:VELLORAN_MOBILE=1>)
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${CMAKE_SOURCE_DIR}/src")
    target_link_libraries(${name} INTERFACE ${L_DEPS})
  endif()
endfunction()

# One test program per layer from every .cpp under tests/<layer>, run through
# CTest. Each run gets a private user data folder (see tests/common).
function(velloran_tests layer)
  cmake_parse_arguments(T "QT" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${layer}/*.cpp")
  if(NOT srcs)
    return()
  endif()
  if(T_QT)
    set(main "${CMAKE_CURRENT_SOURCE_DIR}/common/qt_test_main.cpp")
  else()
    set(main "${CMAKE_CURRENT_SOURCE_DIR}/common/test_main.cpp")
  endif()
  add_executable(test_${layer} ${srcs} ${main} "${CMAKE_CURRENT_SOURCE_DIR}/common/test_env.cpp")
  target_include_directories(test_${layer} PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}")
  target_link_libraries(test_${layer} PRIVATE ${T_DEPS} GTest::gtest GTest::gmock)
  if(T_QT)
    target_link_libraries(test_${layer} PRIVATE Qt6::Widgets)
  endif()
  # Where the layer's test files lie, as a whole path: the folder the tests run in is not the sources'.
  target_compile_definitions(test_${layer} PRIVATE VELLORAN_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/${layer}/data")
  gtest_discover_tests(test_${layer}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ALSOFT_DRIVERS=null"
    DISCOVERY_TIMEOUT 60)
endfunction()
