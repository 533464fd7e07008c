# The update tests sign feeds and write tar archives with the libraries the
# updater loads at run time.
target_link_libraries(${target} PRIVATE PkgConfig::SODIUM PkgConfig::LIBARCHIVE)
