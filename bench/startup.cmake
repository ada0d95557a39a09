# Whole-process start-up: the program's own start-up against an empty window.
qt_add_executable(bench_startup_main startup_main.cpp)
target_link_libraries(bench_startup_main PRIVATE tavolin_ui)
qt_add_executable(bench_startup_empty startup_empty.cpp)
target_link_libraries(bench_startup_empty PRIVATE Qt6::Widgets)

add_executable(bench_mosaic mosaic_bench.cpp)
target_link_libraries(bench_mosaic PRIVATE tavolin_picture benchmark::benchmark)

# The batch commands' yardsticks: an empty QCoreApplication, alone and linked
# with the libraries of the window.
qt_add_executable(bench_cli_empty cli_empty.cpp)
target_link_libraries(bench_cli_empty PRIVATE Qt6::Core)
qt_add_executable(bench_cli_linked cli_empty.cpp)
target_link_libraries(bench_cli_linked PRIVATE Qt6::Widgets)
target_compile_definitions(bench_cli_linked PRIVATE TAVOLIN_LINK_WIDGETS)

add_executable(bench_likeness likeness.cpp)
target_link_libraries(bench_likeness PRIVATE tavolin_picture)
add_executable(bench_solid solid.cpp)
target_link_libraries(bench_solid PRIVATE tavolin_picture)

# The emoji picker: its cold open (a whole process against bench_startup_main)
# and a keystroke of its search, with every emoji's mosaics.
qt_add_executable(bench_startup_picker startup_picker.cpp)
target_link_libraries(bench_startup_picker PRIVATE tavolin_ui)
add_executable(bench_emoji emoji_bench.cpp)
target_link_libraries(bench_emoji PRIVATE tavolin_ui Qt6::Test benchmark::benchmark)
