find_package(OpenSSL REQUIRED)
target_link_libraries(${target} PRIVATE OpenSSL::SSL)  # the loopback HTTPS server of the public-address tests
