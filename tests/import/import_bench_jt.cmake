# Run of the import_bench harness on a real JT file: the harness reads JT as
# the program does, with the reader start-up registers. The file comes with
# the package assimp-testmodels, which CI installs: a missing file fails.
#   cmake -DBENCH=<import_bench> -DMODEL=<conrod.jt> -DTRIANGLES=<placed triangles> -P import_bench_jt.cmake

if(NOT EXISTS "${MODEL}")
  message(FATAL_ERROR "${MODEL} is missing: install the package assimp-testmodels")
endif()
set(number "[0-9.e+-]+")
string(REGEX REPLACE "([][+.*()^$?|\\])" "\\\\\\1" MODEL_RE "${MODEL}")
set(expected "^file=${MODEL_RE} reader=ours format=JT ok=1 seconds=${number} labels=${number} faces=${number} nodes=${number} triangles=${TRIANGLES} peak_mib=${number}\n$")
execute_process(COMMAND ${BENCH} ${MODEL} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT out MATCHES "${expected}")
  message(FATAL_ERROR "import_bench ${MODEL}: exit code ${rc}\n${out}${err}\nexpected: ${expected}")
endif()
