#include "net/script_json_reader.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "http_message_test_support.h"
#include "platform/runtime/script_error.h"

namespace hotshell {
namespace {

class ScriptJsonReaderTest : public ::testing::Test {
 protected:
  void SetUp() override { domain_ = testing::NewHttpMessageDomain(); }

  runtime::ScriptType Type(const char* name) {
    auto t = domain_->FindType(name);
    EXPECT_TRUE(t) << name;
    return t;
  }
  std::string ReadSample(const std::string& json) {
    runtime::ScriptObject obj = ScriptJsonReader::Read(*domain_, Type("Echo.Sample"), json);
    if (!obj) return "<none>";
    return testing::Describe(*domain_, obj.Get());
  }

  std::shared_ptr<runtime::ScriptDomain> domain_;
};

TEST_F(ScriptJsonReaderTest, MapsEveryMemberKind) {
  EXPECT_EQ(ReadSample(R"({
      "inherited": "from base", "text": "hi", "number": -5, "big": 9007199254740993,
      "unsignedNumber": 4294967295, "small": 255, "shortNumber": -32768,
      "ratio": 0.25, "single": 1.5, "flag": true, "kind": 2, "point": {"x": 3, "y": 4},
      "nested": {"name": "n", "count": "2"}, "names": ["a", "b"],
      "children": [{"name": "c1"}, null, {"count": "9"}], "numbers": [1, 2, 3], "words": ["w", null],
      "anything": "x", "Property": "prop", "Counted": 11})"),
            "inherited=from base text=hi number=-5 big=9007199254740993 unsigned=4294967295 small=255 "
            "short=-32768 ratio=0.25 single=1.5 flag=True kind=Second point=3,4 nested={n,2} names=[a,b] "
            "children=[{c1,null},null,{null,9}] numbers=[1,2,3] words=[w,] anything=String:x "
            "static=0 hidden=7 property=prop counted=11/1");
}

TEST_F(ScriptJsonReaderTest, KeepsDefaultsSkipsUnknownAndMatchesNamesLeniently) {
  const std::string defaults =
      "inherited=null text=default number=0 big=0 unsigned=0 small=0 short=0 ratio=0 single=0 flag=False "
      "kind=None point=0,0 nested=null names=null children=null numbers=null words=null anything=null "
      "static=0 hidden=7 property=null counted=0/0";
  EXPECT_EQ(ReadSample("{}"), defaults);
  EXPECT_EQ(ReadSample(R"({"unknown": {"deep": [1]}, "ignoredStatic": 5, "hidden": 1, "Hidden": 2})"), defaults);
  // Exact names first, then letter case ignored; numbers and booleans become text for strings.
  EXPECT_EQ(ReadSample(R"({"TEXT": "upper", "NUMBER": 3, "anything": 2.5})").substr(0, 40),
            "inherited=null text=upper number=3 big=0");
  EXPECT_NE(ReadSample(R"({"text": 12, "nested": {"name": false}})").find("text=12 "), std::string::npos);
  EXPECT_NE(ReadSample(R"({"nested": {"name": false}})").find("nested={False,null}"), std::string::npos);
  EXPECT_EQ(ReadSample("null"), "<none>");
}

TEST_F(ScriptJsonReaderTest, WrongKindsFailTheWholeRead) {
  const char* bad[] = {
      R"({"number": "5"})",          R"({"number": null})",      R"({"number": 1.5})",
      R"({"small": 256})",           R"({"small": -1})",         R"({"unsignedNumber": -1})",
      R"({"number": 2147483648})",   R"({"flag": 1})",           R"({"kind": "Second"})",
      R"({"names": {"a": 1}})",      R"({"nested": [1]})",       R"({"nested": "x"})",
      R"({"numbers": [1, "2"]})",    R"({"point": null})",       R"({"anything": {}})",
      R"({"text": {}})",             R"([])",                    R"("text")",
      R"({"text": )",                "",
  };
  for (const char* json : bad) {
    EXPECT_THROW(ReadSample(json), std::runtime_error) << json;
  }
  EXPECT_THROW(ScriptJsonReader::Read(*domain_, Type("Echo.HoldsShape"), R"({"shape": {"sides": 3}})"),
               std::runtime_error);
}

TEST_F(ScriptJsonReaderTest, DictionariesReadFromJsonObjects) {
  struct Case {
    const char* json;
    const char* expected;  // the dictionary members' part of Describe()
  };
  const Case cases[] = {
      {"{}", "texts=null counts=null nested=null lists=null loose=null table=null property=null preset={kept:yes}"},
      // String values take numbers and booleans as their text, as string members do; null stays null.
      {R"({"texts": {"b": "2", "a": "1", "n": 5, "f": true, "z": null, "": "empty"}})",
       "texts={:empty,a:1,b:2,f:True,n:5,z:null}"},
      {R"({"texts": {}})", "texts={}"},
      {R"({"texts": null})", "texts=null"},
      {R"({"counts": {"x": -3, "y": 2147483647}})", "counts={x:-3,y:2147483647}"},
      {R"({"nested": {"p": {"name": "n", "count": "4"}, "q": null}})", "nested={p:(n,4),q:null}"},
      {R"({"lists": {"l": [1, 2], "e": []}})", "lists={e:[],l:[1,2]}"},
      // Integers of either sign are longs, beyond long's range doubles.
      {R"({"loose": {"s": "t", "i": 7, "m": -7, "d": 0.5, "u": 18446744073709551615, "b": false}})",
       "loose={b:Boolean:False,d:Double:0.5,i:Int64:7,m:Int64:-7,s:String:t,u:Double:1.84467440737096E+19}"},
      {R"({"table": {"k": "v"}})", "table={k:String:v}"},
      {R"({"Property": {"k": "v"}})", "property={k:v}"},
      // A dictionary in the answer replaces the one the constructor made.
      {R"({"preset": {"new": "1"}})", "preset={new:1}"},
      // Keys are case-sensitive text: both stay.
      {R"({"texts": {"Key": "1", "key": "2"}})", "texts={Key:1,key:2}"},
      // Members declared as collection interfaces get the matching collection class.
      {R"({"byInterface": {"a": 1, "b": 2}})", "byInterface=Dictionary`2{a:1,b:2}"},
      {R"({"readOnly": {"k": "v", "n": 3}})", "readOnly=Dictionary`2{k:v,n:3}"},
      {R"({"untyped": {"k": "v", "i": 1}})", "untyped=Hashtable{i:Int64:1,k:String:v}"},
      {R"({"byInterface": {}, "readOnly": null})", "byInterface=Dictionary`2{} readOnly=null"},
      {R"({"list": [3, 1, 2]})", "list=List`1[3,1,2]"},
      {R"({"sequence": ["x", null, "y"]})", "sequence=List`1[x,null,y]"},
      {R"({"readOnlyList": [{"name": "p", "count": "1"}, null]})", "readOnlyList=List`1[(p,1),null]"},
      {R"({"collection": []})", "collection=List`1[]"},
      {R"({"untypedList": ["s", 2, true]})", "untypedList=ArrayList[String:s,Int64:2,Boolean:True]"},
      {R"({"list": null})", "list=null"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    runtime::ScriptObject obj = ScriptJsonReader::Read(*domain_, Type("Echo.Maps"), c.json);
    ASSERT_TRUE(obj);
    const std::string text = " " + testing::Describe(*domain_, obj.Get()) + " ";
    EXPECT_NE(text.find(std::string(" ") + c.expected + " "), std::string::npos) << text;
  }
}

TEST_F(ScriptJsonReaderTest, MembersTheReaderCannotFillFailNamingClassMemberAndType) {
  struct Case {
    const char* json;
    std::vector<std::string> named;  // every text the failure must show
  };
  const Case cases[] = {
      {R"({"byNumber": {"1": "one"}})", {"Echo.Maps.byNumber", "System.Int32", "string keys"}},
      {R"({"queue": {"a": 1}})", {"Echo.Maps.queue", "System.Collections.Queue"}},
      {R"({"queue": [1]})", {"Echo.Maps.queue", "System.Collections.Queue"}},
      {R"({"texts": ["a"]})", {"Echo.Maps.texts", "array cannot become a dictionary"}},
      {R"({"texts": "a"})", {"Echo.Maps.texts", "cannot become a dictionary"}},
      {R"({"texts": {"a": {"deep": 1}}})", {"texts[\"a\"]", "Echo.Maps.texts", "cannot become a string"}},
      {R"({"counts": {"a": "1"}})", {"counts[\"a\"]", "Echo.Maps.counts", "cannot become an integer"}},
      {R"({"counts": {"a": null}})", {"counts[\"a\"]", "cannot become an integer"}},
      {R"({"nested": {"p": {"count": {}}}})", {"nested[\"p\"].count", "Echo.Params.count", "System.String"}},
      {R"({"lists": {"l": ["x"]}})", {"lists[\"l\"][0]", "Echo.Maps.lists"}},
      {R"({"byNumberInterface": {"1": "one"}})", {"Echo.Maps.byNumberInterface", "string keys"}},
      {R"({"byInterface": {"a": "1"}})", {"byInterface[\"a\"]", "cannot become an integer"}},
      {R"({"byInterface": [1]})", {"Echo.Maps.byInterface", "array cannot become a dictionary"}},
      {R"({"list": {"a": 1}})", {"Echo.Maps.list", "System.Collections.Generic.IList<System.Int32>"}},
      {R"({"sequence": {"a": "b"}})", {"Echo.Maps.sequence", "cannot become a System.Collections.Generic.IEnumerable"}},
      {R"({"list": ["x"]})", {"list[0]", "cannot become an integer"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    try {
      ScriptJsonReader::Read(*domain_, Type("Echo.Maps"), c.json);
      ADD_FAILURE() << "read without complaint";
    } catch (const std::runtime_error& e) {
      for (const std::string& text : c.named) EXPECT_NE(std::string(e.what()).find(text), std::string::npos) << e.what();
    }
  }
  // The member named is the innermost one: a plain member of the root keeps its own name.
  try {
    ReadSample(R"({"nested": {"name": []}})");
    ADD_FAILURE() << "read without complaint";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("Echo.Params.name of type System.String"), std::string::npos) << e.what();
  }
}

TEST_F(ScriptJsonReaderTest, ScriptFailuresInSettersPassOnAsScriptExceptions) {
  try {
    ReadSample(R"({"Throwing": "no"})");
    FAIL() << "the setter's exception was lost";
  } catch (const runtime::ScriptException& e) {
    EXPECT_NE(std::string(e.what()).find("setter refused no"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace hotshell
