# sfxsynth on a table of broken recipes (each must fail with "file:line: message"
# and write nothing) and on good ones (exact lengths in samples):
#   cmake -DSFXSYNTH=<sfxsynth> -DWORK=<scratch dir> -P check_recipes.cmake
cmake_minimum_required(VERSION 3.20)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(failures)

# A chord of 400 notes: 64 repeats of it are too many notes.
string(REPEAT "C4+" 399 chord)
string(APPEND chord "C4:0.015625")
# name | recipe | line | part of the message
set(bad_cases
  "unknown|voice a\nwave sine\nwobble 3\n|3|unknown statement 'wobble'"
  "not_a_number|voice a\ntone 0 zero C4\n|2|expected a number"
  "bad_note|voice a\nseq C4 H4:2\n|2|bad note 'H4'"
  "bad_beats|voice a\nseq C4:0\n|2|outside"
  "no_voice|tone 0 1 C4\n|1|write 'voice NAME' first"
  "global_late|voice a\ntone 0 1 C4\ntempo 90\n|3|belongs before the first voice"
  "out_of_range|voice a\nvolume 3\ntone 0 1 C4\n|2|outside 0..1"
  "noise_pitch|voice n\ntone 0 1 C4\nwave noise\n|2|give no pitch"
  "pitch_missing|voice s\ntone 0 1\n|2|needs a pitch"
  "past_loop|tempo 120\nloop 1\nvoice a\nseq C4:4 D4\n|4|after the end of the loop"
  "loop_and_length|length 2\nloop 1\n|2|drop 'length'"
  "pan_mono|voice a\npan 0.5\n|2|needs 'stereo'"
  "twice|voice a\ntone 0 1 C4\nvoice a\n|3|already defined"
  "comments_count|# a comment\n\nvoice a  # the lead\n  tone 0 1 Q9\n|4|bad note 'Q9'"
  "no_notes|voice a\nwave sine\n|2|has no notes"
  "bad_hz|voice a\ntone 0 1 5\n|2|pitch in Hz"
  "arity|voice a\nadsr 0.1 0.1 0.5\n|2|expected: adsr"
  # One line of steps once expanded to 10 GB of sound; the limit holds after expansion.
  "seq_past_the_limit|tempo 20\nvoice a\nseq x64 C4:64 E4:64 G4:64\n|3|longer than 120 seconds"
  "tone_past_the_limit|voice a\ntone 100 30 C4\n|2|longer than 120 seconds"
  "too_many_notes|voice a\nseq x64 ${chord}\n|2|more than 20000 notes")
foreach(c ${bad_cases})
  string(REPLACE "|" ";" parts "${c}")
  list(GET parts 0 name)
  list(GET parts 1 text)
  list(GET parts 2 line)
  list(GET parts 3 message)
  set(recipe ${WORK}/${name}.sfx)
  file(WRITE ${recipe} "${text}")
  execute_process(COMMAND ${SFXSYNTH} ${recipe} ${WORK}/${name}.wav
    RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET)
  string(FIND "${err}" "${recipe}:${line}: " at_line)
  string(FIND "${err}" "${message}" has_message)
  if(rc EQUAL 0 OR NOT at_line EQUAL 0 OR has_message EQUAL -1)
    list(APPEND failures "${name}: rc=${rc}, wanted '${recipe}:${line}: ...${message}...', got: ${err}")
  endif()
  if(EXISTS ${WORK}/${name}.wav OR EXISTS ${WORK}/${name}.wav.part)
    list(APPEND failures "${name}: a failed run left a WAV behind")
  endif()
endforeach()

# name | recipe | channels | frames
set(good_cases
  # A loop is exactly its bars long, however far its notes ring on.
  "loop|tempo 120\nloop 1\nvoice a\nadsr 0.01 0.1 0.8 1.5\nseq C4:2 E4+G4:2\n|1|88200"
  "stereo_loop|tempo 90\nloop 2 3\nstereo\nvoice a\npan -1\nseq C4:6\nvoice n\nwave noise\nlowpass 500 4000\nseq x:3\n|2|176400"
  # A one-shot lasts until its last note has been released...
  "one_shot|voice a\nadsr 0.01 0 1 0.25\ntone 0.5 0.25 C5 C6\n|1|44100"
  # ...or exactly its length.
  "fixed_length|length 0.1\nvoice a\ntone 0 1 A4\n|1|4410")
foreach(c ${good_cases})
  string(REPLACE "|" ";" parts "${c}")
  list(GET parts 0 name)
  list(GET parts 1 text)
  list(GET parts 2 channels)
  list(GET parts 3 frames)
  set(recipe ${WORK}/${name}.sfx)
  file(WRITE ${recipe} "${text}")
  execute_process(COMMAND ${SFXSYNTH} ${recipe} ${WORK}/${name}.wav
    RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET)
  if(NOT rc EQUAL 0)
    list(APPEND failures "${name}: rc=${rc}: ${err}")
    continue()
  endif()
  file(SIZE ${WORK}/${name}.wav size)
  math(EXPR expected "44 + ${frames} * ${channels} * 2")
  file(READ ${WORK}/${name}.wav head LIMIT 24 HEX)
  string(SUBSTRING "${head}" 44 2 ch)
  if(NOT size EQUAL expected OR NOT ch STREQUAL "0${channels}")
    list(APPEND failures "${name}: ${size} bytes with channels ${ch}, wanted ${expected} bytes, ${channels} channels")
  endif()
endforeach()

if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "sfxsynth:\n  ${text}")
endif()
