# The single-instance tests play strangers on the guard's socket with the
# toolkit's own local sockets.
target_link_libraries(${target} PRIVATE Qt6::Network)
