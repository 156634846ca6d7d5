# The character rule of the addresses that follow a trusted root: pure, built
# for both targets, and tested in both widths natively and under Wine.
add_library(zkurltext STATIC ${CMAKE_CURRENT_LIST_DIR}/zkurltext.cpp ${CMAKE_CURRENT_LIST_DIR}/zkurltext.h)

zk_test(zkurltext_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/zkurltext_test.cpp LIBS zkurltext)
