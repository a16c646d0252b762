# Random play-testing (widget-free): many seeded games, coverage, endings,
# faults with their reproducers; `tarvel-cli randomtest` and the editor use it.
target_sources(tarvel_logic PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/RandomTest.cpp ${CMAKE_CURRENT_LIST_DIR}/RandomTest.h
    ${CMAKE_CURRENT_LIST_DIR}/RandomTestOutput.cpp ${CMAKE_CURRENT_LIST_DIR}/RandomTestOutput.h
)
