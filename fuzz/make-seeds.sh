#!/bin/sh
# Fills fuzz/corpus/<harness>/ with seed inputs from the sample packages
# (occt-misc, assimp-testmodels). Small files only: libFuzzer mutates best
# from small inputs, and large ones slow every run. Corpora stay out of git.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
occ=/usr/share/opencascade/data
assimp=/usr/share/assimp/models
max=${VMX_FUZZ_SEED_MAX:-262144}

seed() { # harness file...
  dir="$here/corpus/$1"; shift
  mkdir -p "$dir"
  for f in "$@"; do
    [ -f "$f" ] || continue
    [ "$(stat -c %s "$f")" -le "$max" ] || continue
    cp "$f" "$dir/$(echo "$f" | tr '/ ' '__')"
  done
}

seed StlReader_fuzz "$occ"/stl/* "$assimp"/STL/*
seed PlyReader_fuzz "$assimp"/PLY/*.ply
seed StepReader_fuzz "$occ"/step/* "$here"/seeds/*.step
# A list nested 70,000 deep in an entity of a type OCCT does not know; made
# here, being mostly parentheses.
{
  printf "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\nFILE_NAME('seed','',(''),(''),'','','');\n"
  printf "FILE_SCHEMA(('AUTOMOTIVE_DESIGN'));\nENDSEC;\nDATA;\n#1 = UNKNOWN_THING("
  head -c 70000 /dev/zero | tr '\0' '('
  printf '1.'
  head -c 70000 /dev/zero | tr '\0' ')'
  printf ");\nENDSEC;\nEND-ISO-10303-21;\n"
} > "$here/corpus/StepReader_fuzz/step-nested-list.step"
seed IgesReader_fuzz "$occ"/iges/* "$here"/seeds/iges/*
# Hand-made BREP files that once made OCCT ask for gigabytes past the pre-check.
seed BrepReader_fuzz "$occ"/occ/*.brep "$here"/seeds/brep/*
seed GltfReader_fuzz "$assimp"/glTF2/*/*.gltf "$assimp"/glTF2/*/*.glb "$assimp"/glTF/*/*.gltf "$assimp"/glTF/*/*.glb
seed Settings_fuzz "$here"/seeds/*.ini
seed JtReader_fuzz "$here"/seeds/jt/*.jt "$assimp"/JT/*.jt

# OBJ with its material library, joined as the harness expects.
mkdir -p "$here/corpus/ObjReader_fuzz"
for obj in "$assimp"/OBJ/*.obj; do
  [ "$(stat -c %s "$obj")" -le "$max" ] || continue
  out="$here/corpus/ObjReader_fuzz/$(basename "$obj")"
  cp "$obj" "$out"
  lib=$(sed -n 's/^mtllib[ \t]*//p' "$obj" | head -n 1 | tr -d '\r')
  if [ -n "$lib" ] && [ -f "$assimp/OBJ/$lib" ]; then
    printf '\n#%%MTL%%\n' >> "$out"
    cat "$assimp/OBJ/$lib" >> "$out"
  fi
done

# Detection sees the first bytes of every kind of file, behind a byte that
# picks the extension.
mkdir -p "$here/corpus/FileFormat_fuzz"
i=0
for f in "$here"/corpus/*_fuzz/*; do
  case "$f" in */FileFormat_fuzz/*) continue ;; esac
  { printf "\\$(printf '%03o' $((i % 16)))"; head -c 4096 "$f"; } > "$here/corpus/FileFormat_fuzz/$i"
  i=$((i + 1))
done
