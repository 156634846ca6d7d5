# The project's own scripts: the reservation of a run's ports, the re-basing
# of a configured folder, the configuration's stop when Crypto++ cannot be
# built, the release's time and packing, the source lists of install-deps, the configure
# step's refusal of a root without its final "/", the verdict on what this
# machine runs with the stop of a run that no Wine can serve, the fixed
# address layout that Wine's programs are started with (and their start
# without it where the machine refuses it), the Korean locale handed to them
# without an untrue warning, and a release that rebuilds to the same bytes.
# Native build only: they run no program under Wine.
if(NOT ZK_WINDOWS)
  add_test(NAME port_range_test
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/scripts/port-range-test ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_BINARY_DIR}/port-range-test)
  set_tests_properties(port_range_test PROPERTIES ENVIRONMENT "ZK_PORT_BASE=${ZK_PORT_BASE}" TIMEOUT 600)
  add_test(NAME enable_deb_src_test
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/scripts/enable-deb-src-test ${CMAKE_SOURCE_DIR}
            ${CMAKE_CURRENT_BINARY_DIR}/enable-deb-src-test)
  add_test(NAME settings_roots_test
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/scripts/settings-roots-test ${CMAKE_SOURCE_DIR}
            ${CMAKE_CURRENT_BINARY_DIR}/settings-roots-test)
  add_test(NAME no_wine_test
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/scripts/no-wine-test ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_BINARY_DIR}/no-wine-test)
  # Builds the shipped i686 programs twice: started first, beside the rest.
  add_test(NAME reproducible_release_test
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/scripts/reproducible-test ${CMAKE_SOURCE_DIR}
            ${CMAKE_CURRENT_BINARY_DIR}/reproducible-test ${ZK_PORT_BASE})
  set_tests_properties(reproducible_release_test PROPERTIES TIMEOUT 900 COST 10000)
  add_test(NAME configure_win_test
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/scripts/configure-win-test ${CMAKE_SOURCE_DIR}
            ${CMAKE_CURRENT_BINARY_DIR}/configure-win-test)
  add_test(NAME publish_release_test
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/scripts/publish-release-test ${CMAKE_SOURCE_DIR})
  add_test(NAME wine_layout_test
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/scripts/wine-layout-test ${CMAKE_SOURCE_DIR}
            ${CMAKE_CURRENT_BINARY_DIR}/wine-layout-test)
  add_test(NAME wine_locale_test
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/scripts/wine-locale-test ${CMAKE_SOURCE_DIR}
            ${CMAKE_CURRENT_BINARY_DIR}/wine-locale-test)
  set_tests_properties(wine_locale_test PROPERTIES SKIP_RETURN_CODE 77)
endif()
