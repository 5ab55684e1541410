# Builds the emoji list the composer offers, from Unicode's own data as Debian ships it:
# the keyboard order and English names of emoji-test.txt (package unicode-data) and the
# Portuguese names and keywords of CLDR's annotations (package unicode-cldr-core), both under
# the Unicode licence (Unicode-DFS-2016). Run as a script:
#   cmake -DEMOJI_TEST=… -DANNOTATIONS="a.xml;b.xml" -DOUTPUT=… -P emoji_data.cmake
# One line per emoji, in keyboard order, skin-tone variants left out (the picker offers the
# base form): emoji, group number, Portuguese name, Portuguese keywords joined by "|", English
# name; fields separated by tabs.
foreach(input EMOJI_TEST ANNOTATIONS OUTPUT)
    if(NOT DEFINED ${input})
        message(FATAL_ERROR "emoji_data.cmake: ${input} is not set")
    endif()
endforeach()

# CLDR writes its code points without the emoji presentation selector (U+FE0F, "efb88f" in
# UTF-8); the keys below, the hexadecimal form of each emoji's bytes, drop it too.
set(selector "efb88f")

function(key_of text out)
    string(HEX "${text}" hex)
    string(REPLACE "${selector}" "" hex "${hex}")
    set(${out} "${hex}" PARENT_SCOPE)
endfunction()

foreach(file IN LISTS ANNOTATIONS)
    file(STRINGS "${file}" lines ENCODING UTF-8 REGEX "<annotation cp=")
    foreach(line IN LISTS lines)
        if(NOT line MATCHES "<annotation cp=\"([^\"]+)\"( type=\"tts\")?[^>]*>([^<]*)</annotation>")
            continue()
        endif()
        set(cp "${CMAKE_MATCH_1}")
        set(tts "${CMAKE_MATCH_2}")
        set(text "${CMAKE_MATCH_3}")
        string(REPLACE "&amp;" "&" text "${text}")
        string(REPLACE "&quot;" "\"" text "${text}")
        string(REPLACE "&apos;" "'" text "${text}")
        key_of("${cp}" key)
        if(tts)
            set("name_${key}" "${text}")
        else()
            string(REPLACE " | " "|" text "${text}")
            set("words_${key}" "${text}")
        endif()
    endforeach()
endforeach()

file(STRINGS "${EMOJI_TEST}" lines ENCODING UTF-8 REGEX "^# group: |; fully-qualified ")
set(group -1)
set(out "")
foreach(line IN LISTS lines)
    if(line MATCHES "^# group: ")
        math(EXPR group "${group} + 1")
        continue()
    endif()
    if(line MATCHES "1F3F[B-F]")
        continue()
    endif()
    if(NOT line MATCHES "# ([^ ]+) E[0-9.]+ (.+)$")
        continue()
    endif()
    set(emoji "${CMAKE_MATCH_1}")
    set(english "${CMAKE_MATCH_2}")
    key_of("${emoji}" key)
    string(APPEND out "${emoji}\t${group}\t${name_${key}}\t${words_${key}}\t${english}\n")
endforeach()
file(WRITE "${OUTPUT}" "${out}")
