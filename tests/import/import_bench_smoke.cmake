# Smoke run of the import_bench harness on one small file: our reader, the
# OCCT peer and a file without reader. Checks the fields, not the times.
#   cmake -DBENCH=<import_bench> -DMODEL=<box.brep> -DOTHER=<any non-model file> -P import_bench_smoke.cmake

set(number "[0-9.e+-]+")
string(REGEX REPLACE "([][+.*()^$?|\\])" "\\\\\\1" MODEL_RE "${MODEL}")
string(REGEX REPLACE "([][+.*()^$?|\\])" "\\\\\\1" OTHER_RE "${OTHER}")
set(expected_ours "^file=${MODEL_RE} reader=ours format=BREP ok=1 seconds=${number} labels=1 faces=6 nodes=0 triangles=0 peak_mib=${number}\n$")
set(expected_peer "^file=${MODEL_RE} reader=peer format=BREP ok=1 seconds=${number} labels=1 faces=6 nodes=0 triangles=0 peak_mib=${number}\n$")
set(expected_none "^file=${OTHER_RE} reader=ours format=UNKNOWN ok=0 seconds=0 labels=0 faces=0 nodes=0 triangles=0 peak_mib=${number} error=no reader\n$")

function(check_run expected_rc expected_line)
  execute_process(COMMAND ${BENCH} ${ARGN} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT rc EQUAL expected_rc)
    message(FATAL_ERROR "import_bench ${ARGN}: exit code ${rc}, expected ${expected_rc}\n${out}${err}")
  endif()
  if(NOT out MATCHES "${expected_line}")
    message(FATAL_ERROR "import_bench ${ARGN}: unexpected output\n${out}\nexpected: ${expected_line}")
  endif()
endfunction()

check_run(0 "${expected_ours}" ${MODEL})
check_run(0 "${expected_peer}" --peer ${MODEL})
check_run(1 "${expected_none}" ${OTHER})
