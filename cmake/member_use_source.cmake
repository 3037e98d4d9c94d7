# cmake -DLIST=<member list> -DOUT=<.cs> -P member_use_source.cmake
# Writes a C# class whose one method names every type and member of the script member list
# (managed/script_api_members.txt) through typeof and nameof: a module that compiles it uses the
# whole list, and the compiler refuses it when ShellApi.dll lacks a listed name.
file(STRINGS "${LIST}" _lines)
set(_body "")
foreach(_line IN LISTS _lines)
  string(REGEX REPLACE "#.*" "" _line "${_line}")
  string(STRIP "${_line}" _line)
  if(_line STREQUAL "")
    continue()
  endif()
  string(FIND "${_line}" "::" _sep)
  if(_sep EQUAL -1)
    set(_type "${_line}")
    set(_member "")
  else()
    string(SUBSTRING "${_line}" 0 ${_sep} _type)
    math(EXPR _after "${_sep} + 2")
    string(SUBSTRING "${_line}" ${_after} -1 _member)
  endif()
  string(REPLACE "/" "." _cs_type "${_type}")
  # A generic type by its arity: Name`1 -> Name<object>.
  if(_cs_type MATCHES "^(.*)`1$")
    set(_cs_type "${CMAKE_MATCH_1}<object>")
  endif()
  if(_member STREQUAL "" OR _member STREQUAL ".ctor")
    string(APPEND _body "        Check(\"${_line}\", typeof(${_cs_type}), null);\n")
  else()
    string(APPEND _body "        Check(\"${_line}\", typeof(${_cs_type}), nameof(${_cs_type}.${_member}));\n")
  endif()
endforeach()
file(WRITE "${OUT}.tmp" "// Generated from the script member list; do not edit.
using System;
using System.Collections.Generic;
using System.Reflection;

public static class ListedMembers
{
    static readonly List<string> s_Missing = new List<string>();

    // The listed entries that the loaded ShellApi.dll lacks at run time.
    public static List<string> Missing()
    {
        s_Missing.Clear();
${_body}        return s_Missing;
    }

    static void Check(string entry, Type type, string member)
    {
        const BindingFlags all = BindingFlags.Public | BindingFlags.NonPublic | BindingFlags.Instance |
                                 BindingFlags.Static | BindingFlags.FlattenHierarchy;
        if (type == null || (member != null && type.GetMember(member, all).Length == 0)) s_Missing.Add(entry);
    }
}
")
# Only a changed list rewrites the source (no needless rebuild of the module).
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
