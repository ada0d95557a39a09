# Whole-process start-up: the program's own start-up against an empty window.
qt_add_executable(bench_startup_main startup_main.cpp)
target_link_libraries(bench_startup_main PRIVATE tavolin_ui)
qt_add_executable(bench_startup_empty startup_empty.cpp)
target_link_libraries(bench_startup_empty PRIVATE Qt6::Widgets)

add_executable(bench_mosaic mosaic_bench.cpp)
target_link_libraries(bench_mosaic PRIVATE tavolin_ui benchmark::benchmark)

add_executable(bench_likeness likeness.cpp)
target_link_libraries(bench_likeness PRIVATE tavolin_ui)
