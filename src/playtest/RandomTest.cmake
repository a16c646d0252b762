# Random play-testing (widget-free): many seeded games, coverage, endings,
# faults with their reproducers; `tarvel-cli randomtest` and the editor use it.
target_sources(tarvel_logic PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/RandomTest.cpp ${CMAKE_CURRENT_LIST_DIR}/RandomTest.h
    ${CMAKE_CURRENT_LIST_DIR}/RandomTestOutput.cpp ${CMAKE_CURRENT_LIST_DIR}/RandomTestOutput.h
)
# The editor's "Случайные прогоны": the run in the background and its window.
target_sources(tarvel_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/FrmRandomTest.cpp ${CMAKE_CURRENT_LIST_DIR}/FrmRandomTest.h
    ${CMAKE_CURRENT_LIST_DIR}/RandomTestLauncher.cpp ${CMAKE_CURRENT_LIST_DIR}/RandomTestLauncher.h
)
