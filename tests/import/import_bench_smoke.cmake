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

# A FIFO named like a model of each format is refused at once with the
# reader's "cannot open" message; a read that blocks on it times out. In the
# messages "@" stands for the path and "<NL>" for a line end (printed "|").
set(fifo_dir "${CMAKE_CURRENT_BINARY_DIR}/import_bench_fifos")
file(REMOVE_RECURSE "${fifo_dir}")
file(MAKE_DIRECTORY "${fifo_dir}")
foreach(row
    "step#STEP#Error occurred reading STEP file!<NL>@"
    "stp#STEP#Error occurred reading STEP file!<NL>@"
    "iges#IGES#Error occurred reading IGES file!<NL>@"
    "igs#IGES#Error occurred reading IGES file!<NL>@"
    "brep#BREP#Error occurred reading BREP file!<NL>@"
    "stl#STL#File '@' is not found!"
    "obj#OBJ#File '@' is not found!"
    "ply#PLY#File is not found!@<NL>.*"
    "gltf#glTF#File '@' is not found!"
    "glb#glTF#File '@' is not found!")
  string(REPLACE "#" ";" fields "${row}")
  list(GET fields 0 ext)
  list(GET fields 1 format)
  list(GET fields 2 message)
  set(fifo "${fifo_dir}/pipe.${ext}")
  execute_process(COMMAND mkfifo "${fifo}" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cannot make the FIFO ${fifo}")
  endif()
  string(REGEX REPLACE "([][+.*()^$?|\\])" "\\\\\\1" fifo_re "${fifo}")
  string(REPLACE "@" "${fifo_re}" message_re "${message}")
  string(REPLACE "<NL>" "\\|" message_re "${message_re}")
  execute_process(COMMAND ${BENCH} ${fifo} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc TIMEOUT 30)
  if(NOT rc EQUAL 1)
    message(FATAL_ERROR "import_bench ${fifo}: ${rc}\n${out}${err}")
  endif()
  set(expected "^file=${fifo_re} reader=ours format=${format} ok=0 seconds=${number} labels=0 faces=0 nodes=0 triangles=0 peak_mib=${number} error=${message_re}\n$")
  if(NOT out MATCHES "${expected}")
    message(FATAL_ERROR "import_bench ${fifo}: unexpected output\n${out}\nexpected: ${expected}")
  endif()
endforeach()
file(REMOVE_RECURSE "${fifo_dir}")
