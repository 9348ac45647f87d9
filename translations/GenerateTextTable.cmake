# Turns a Qt Linguist .ts file into a C++ table of its translations, so that the program
# translates without Qt. Run as: cmake -DTS=file.ts -DOUTPUT=file.cpp -DNAME=EnglishTexts -P
# GenerateTextTable.cmake. A counted message (numerus="yes") needs exactly two forms, one
# and other, as English has.

cmake_minimum_required(VERSION 3.25)

foreach(variable TS OUTPUT NAME)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "GenerateTextTable: ${variable} is not set")
  endif()
endforeach()

file(READ "${TS}" ts)

# The UTF-8 bytes of a Unicode code point.
function(_utf8 code out_var)
  if(code LESS 128)
    string(ASCII ${code} bytes)
  elseif(code LESS 2048)
    math(EXPR b1 "192 + (${code} >> 6)")
    math(EXPR b2 "128 + (${code} & 63)")
    string(ASCII ${b1} ${b2} bytes)
  elseif(code LESS 65536)
    math(EXPR b1 "224 + (${code} >> 12)")
    math(EXPR b2 "128 + ((${code} >> 6) & 63)")
    math(EXPR b3 "128 + (${code} & 63)")
    string(ASCII ${b1} ${b2} ${b3} bytes)
  else()
    math(EXPR b1 "240 + (${code} >> 18)")
    math(EXPR b2 "128 + ((${code} >> 12) & 63)")
    math(EXPR b3 "128 + ((${code} >> 6) & 63)")
    math(EXPR b4 "128 + (${code} & 63)")
    string(ASCII ${b1} ${b2} ${b3} ${b4} bytes)
  endif()
  set(${out_var} "${bytes}" PARENT_SCOPE)
endfunction()

# The text between <tag...> and </tag> in block, unescaped from XML; empty when the tag is
# missing. found_var tells whether it was there.
function(_element block tag out_var found_var)
  string(REGEX MATCH "<${tag}( [^>]*)?>" opening "${block}")
  if(NOT opening)
    set(${out_var} "" PARENT_SCOPE)
    set(${found_var} FALSE PARENT_SCOPE)
    return()
  endif()
  string(FIND "${block}" "${opening}" start)
  string(LENGTH "${opening}" opening_length)
  math(EXPR start "${start} + ${opening_length}")
  string(SUBSTRING "${block}" ${start} -1 rest)
  string(FIND "${rest}" "</${tag}>" end)
  if(end LESS 0)
    message(FATAL_ERROR "GenerateTextTable: ${TS}: <${tag}> is not closed")
  endif()
  string(SUBSTRING "${rest}" 0 ${end} text)
  # Character references, as Linguist writes a wide space (&#x3000;).
  while(text MATCHES "&#(x[0-9a-fA-F]+|[0-9]+);")
    set(reference "${CMAKE_MATCH_0}")
    set(number "${CMAKE_MATCH_1}")
    if(number MATCHES "^x(.*)")
      set(number "0x${CMAKE_MATCH_1}")
    endif()
    math(EXPR code "${number}")
    _utf8(${code} character)
    string(REPLACE "${reference}" "${character}" text "${text}")
  endwhile()
  string(REPLACE "&lt;" "<" text "${text}")
  string(REPLACE "&gt;" ">" text "${text}")
  string(REPLACE "&quot;" "\"" text "${text}")
  string(REPLACE "&apos;" "'" text "${text}")
  string(REPLACE "&amp;" "&" text "${text}")
  set(${out_var} "${text}" PARENT_SCOPE)
  set(${found_var} TRUE PARENT_SCOPE)
endfunction()

# text as the body of a C++ string literal.
function(_literal text out_var)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  string(REPLACE "\n" "\\n" text "${text}")
  set(${out_var} "\"${text}\"" PARENT_SCOPE)
endfunction()

set(rows "")
set(rest "${ts}")
while(TRUE)
  string(FIND "${rest}" "<message" start)
  if(start LESS 0)
    break()
  endif()
  string(SUBSTRING "${rest}" ${start} -1 rest)
  string(FIND "${rest}" "</message>" end)
  if(end LESS 0)
    message(FATAL_ERROR "GenerateTextTable: ${TS}: <message> is not closed")
  endif()
  string(SUBSTRING "${rest}" 0 ${end} message)
  string(SUBSTRING "${rest}" ${end} -1 rest)
  string(SUBSTRING "${rest}" 10 -1 rest)

  _element("${message}" source source has_source)
  _element("${message}" comment key has_key)
  if(NOT has_source OR NOT has_key)
    message(FATAL_ERROR "GenerateTextTable: ${TS}: a message without its <source> or <comment> (the key)")
  endif()
  string(REGEX MATCH "<translation[^>]*>" translation_tag "${message}")
  # What Linguist keeps only for history is no translation.
  if(translation_tag MATCHES "type=\"(vanished|obsolete)\"")
    continue()
  endif()
  _element("${message}" translation translation has_translation)

  # The forms as C++ literals, joined by commas: a string, for a text may hold a ';'.
  set(forms "")
  set(form_count 0)
  if(message MATCHES "<message[^>]* numerus=\"yes\"")
    set(body "${translation}")
    while(TRUE)
      _element("${body}" numerusform form has_form)
      if(NOT has_form)
        break()
      endif()
      _literal("${form}" form_literal)
      if(form_count GREATER 0)
        string(APPEND forms ", ")
      endif()
      string(APPEND forms "${form_literal}")
      math(EXPR form_count "${form_count} + 1")
      string(FIND "${body}" "</numerusform>" form_end)
      math(EXPR form_end "${form_end} + 14")
      string(SUBSTRING "${body}" ${form_end} -1 body)
    endwhile()
    if(NOT form_count EQUAL 2)
      message(FATAL_ERROR "GenerateTextTable: ${TS}: ${key} is counted and needs two forms, one and other; it has ${form_count}")
    endif()
  else()
    if(translation STREQUAL "")
      continue()  # untranslated: the catalog's own text stays
    endif()
    _literal("${translation}" translation_literal)
    set(forms "${translation_literal}, \"\"")
  endif()
  _literal("${source}" source_literal)
  _literal("${key}" key_literal)
  string(APPEND rows "    {${source_literal}, ${key_literal}, ${forms}},\n")
endwhile()

get_filename_component(TS_NAME "${TS}" NAME)
file(CONFIGURE OUTPUT "${OUTPUT}.new" @ONLY CONTENT [[
// Made by translations/GenerateTextTable.cmake from @TS_NAME@; edit that file instead.
#include "translations/TranslatedText.h"

namespace {

constexpr TranslatedText kTexts[] = {
@rows@};

}  // namespace

std::span<const TranslatedText> @NAME@() { return kTexts; }
]])
# Unchanged output keeps its time stamp, so that nothing rebuilds for nothing.
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
