target_link_libraries(${target} PRIVATE corvane_Fixtures)  # fixed snapshots to describe
