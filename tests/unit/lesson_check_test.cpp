/*
 * Runs the lesson check over small lessons held in memory and compares its findings, as printed
 * lines, with the exact list expected. Most tests are tables: expect_findings passes each row to
 * findings_of, which puts the row's files on a new disk, checks L.TVK and turns each finding into
 * text. The last three tests call the library directly, for a program that isn't found and for the
 * text and JSON forms of a finding.
 */
#include "run/lesson_check.hpp"

#include "support/memory_file_store.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace tovek {
namespace {

// A lesson L.TVK (and the files beside it), and every line the check must say of it, in order.
struct CheckCase {
    std::string what;
    std::string lesson;
    std::vector<std::string> expected;
    // The defaults let a row stop after its expected lines. Fields are filled by position, so a
    // row that needs records_folder must also give other_files and path, if only as empty values.
    std::map<std::string, std::string> other_files = {};
    std::string path = "";
    // Where record sheets are written; when it is empty, a sheet's folder is looked for beside the
    // lesson.
    std::string records_folder = "";
};

// Keeps the findings in the order the check gives them, without sorting, so a row fixes that order
// as well as the texts.
std::vector<std::string> findings_of(const CheckCase& c) {
    MemoryFileStore disk;
    disk.put("L.TVK", c.lesson);
    for (const auto& [name, bytes] : c.other_files) {
        disk.put(name, bytes);
    }
    MachineSettings settings;
    settings.environment = {{"PATH", c.path}};
    const std::vector<std::string> files_before = disk.names();
    std::vector<std::string> lines;
    for (const Finding& finding : check_lessons(disk, settings, {"L.TVK"}, c.records_folder)) {
        lines.push_back(finding_line(finding));
    }
    // EXPECT lets the function go on and return its lines. A fatal ASSERT can't stand here, since
    // it leaves the function without a value.
    EXPECT_EQ(disk.open_files(), 0) << "a check leaves no file open";
    EXPECT_EQ(disk.names(), files_before) << "a check writes nothing";
    return lines;
}

void expect_findings(const std::vector<CheckCase>& cases) {
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(findings_of(c), c.expected);
    }
}

// Names are read from fixed columns: ".got" and two blanks fill six, so a plain name starts in
// column 7; the list of a computed jump and the name of a drill start in column 10. Changing the
// blanks in a row changes the name that is read.
TEST(LessonCheckTest, JumpsAndPerformsNameWhatIsDefined) {
    expect_findings({
        {"a plain jump to a label", ".got  end\n:end\nbye\n", {}},
        {"a plain jump to no label",
         ".got  edn\n:end\nbye\n",
         {"L.TVK:1: error: no label is named 'edn': the run ends with LABEL NAME NOT FOUND",
          "L.TVK:3: warning: no jump, call or fall-through reaches this line"}},
        {"a jump with an empty name goes on", ".goto\nbye\n", {}},
        {"a jump with an empty name goes to the label that bears it",
         ".got  .x\nskipped\n:\nbye\n",
         {"L.TVK:2: warning: no jump, call or fall-through reaches this line"}},
        {"a computed jump names every label of its list",
         ".got (1) one.two\n:one\n:two\nbye\n",
         {}},
        {"a computed jump with one name that no label bears",
         ".got (1) one.tow\n:one\n:two\nbye\n",
         {"L.TVK:1: error: no label is named 'tow' in the list: the run ends with LABEL NAME "
          "NOT FOUND when it is chosen"}},
        {"a perform of a defined drill", ".per     d\n.sto\n.define d\nhi\n.end\n", {}},
        {"a perform of no drill",
         ".per     e\n.sto\n.define d\nhi\n.end\n",
         {"L.TVK:1: error: no drill is defined as 'e': the run ends with NOT A VALID DRILL NAME",
          "L.TVK:3: warning: no jump, call or fall-through reaches this line or the 2 after it"}},
    });
}

TEST(LessonCheckTest, BlocksOpenAndCloseAsTheSkipCountsThem) {
    expect_findings({
        {"a block with else", ".if score(1)\nyes\n.else\nno\n.enddo\n", {}},
        {"an enddo after a jump in the block is where a false .if skips to",
         ".if score(1)\n.goto out\n.enddo\n:out\nbye\n",
         {}},
        {"an else whose skip finds no end, met after a jump into the block, is passed over",
         ".goto x\n.if score(1)\n:x\n.else\nb\n",
         {"L.TVK:2: error: '.if' without a later '.enddo': a skip runs off the end of the lesson",
          "L.TVK:2: warning: no jump, call or fall-through reaches this line"}},
        {"an if without enddo",
         ".if score(1)\nyes\n",
         {"L.TVK:1: error: '.if' without a later '.enddo': a skip runs off the end of the "
          "lesson"}},
        {"else and enddo outside a block",
         ".else\n.enddo\nhi\n",
         {"L.TVK:1: warning: '.else' outside any block is passed over",
          "L.TVK:2: warning: '.enddo' outside any block is passed over"}},
        {"an empty line inside a block",
         "hi\n.if score(1)\nyes\n\nmore\n.enddo\n",
         {"L.TVK:4: error: an empty line inside the block opened at line 2: a skip stops here "
          "with NO .enddo FOUND FOR IF CLAUSE"}},
        {"lines that start with .if but are no .if command are text and open no block",
         ".if(1)\nhello\n.ifx score\n.if\n",
         {"L.TVK:1: warning: '.if(1)' is no command word: the line is shown as text",
          "L.TVK:3: warning: '.ifx' is no command word: the line is shown as text",
          "L.TVK:4: warning: '.if' is no command word: the line is shown as text"}},
        {"inside a block the skip counts them all the same",
         ".if score(1)\n.ifx\n.enddo\n",
         {"L.TVK:1: error: '.if' without a later '.enddo': a skip runs off the end of the lesson",
          "L.TVK:2: warning: '.ifx' is no command word: the line is shown as text"}},
    });
}

TEST(LessonCheckTest, AnEleventhOpenBlockIsSaid) {
    std::string ten;
    std::string closes;
    for (int i = 0; i < 10; ++i) {
        ten += ".if score(1)\n";
        closes += ".enddo\n";
    }
    expect_findings({
        {"ten deep", ten + "hi\n" + closes, {}},
        {"eleven deep",
         ten + ".if score(1)\nhi\n.enddo\n" + closes,
         {"L.TVK:11: error: an eleventh block opens here: at most ten may be open"}},
    });
}

TEST(LessonCheckTest, DrillsHaveAnEndAndExitsAreInside) {
    expect_findings({
        {"a define without an exact end",
         ".define d\nhi\n.end of d\n",
         {"L.TVK:1: error: '.define' without a later line that is exactly '.end': stepping "
          "over it runs off the end of the lesson",
          "L.TVK:2: warning: no jump, call or fall-through reaches this line or the 1 after it"}},
        {"a note after .end, with an exact .end later: the step over the definition runs on",
         ".per     d\n.sto\n.define d\nhi\n.end % praise done\nmore\n.end\n",
         {"L.TVK:5: warning: the step over the definition at line 3 does not stop at this line, "
          "which is not exactly '.end': it runs on to the '.end' at line 7 (put the note on a "
          "line of its own)",
          "L.TVK:6: warning: no jump, call or fall-through reaches this line or the 1 after it"}},
        {"a note after .end before the next drill: a perform returns there, so the next "
         ".define is a drill of its own",
         ".per     praise\n.per     hint\n.sto\n.define praise\nWell done!\n.end % praise "
         "done\n.define hint\nTry again.\n.end\n",
         {"L.TVK:6: warning: the step over the definition at line 4 does not stop at this line, "
          "which is not exactly '.end': it runs on to the '.end' at line 9 (put the note on a "
          "line of its own)"}},
        {"any .def word is stepped over as a definition, and named as written",
         ".defaults\nhi\n",
         {"L.TVK:1: error: '.defaults' without a later line that is exactly '.end': stepping over "
          "it "
          "runs off the end of the lesson",
          "L.TVK:2: warning: no jump, call or fall-through reaches this line"}},
        {"a define inside a drill",
         ".per     a\n.sto\n.define a\n.define b\nhi\n.end\n.end\n",
         {"L.TVK:4: error: '.define' inside the drill defined at line 3: that drill ends at "
          "this one's '.end'",
          "L.TVK:7: error: '.end' outside any drill: the run ends with .end FOUND WITHOUT "
          "CORRESPONDING DEFINE",
          // the inner definition is met only while the drill runs, which passes it over
          "L.TVK:7: warning: no jump, call or fall-through reaches this line"}},
        {"an exit outside a drill",
         ".exit\n.per     d\n.sto\n.define d\n.exit\n.end\n",
         {"L.TVK:1: warning: '.exit' outside any drill is passed over"}},
    });
}

// Command words depend on case and may be short or long: .acc and .accept both pass, .ACC and
// .acept do not. A line that starts with ".<" is an assignment and one that starts with ":" a
// label or a comment, so neither is held against the command words.
TEST(LessonCheckTest, DotLinesThatAreNoCommandAndLongLines) {
    expect_findings({
        {"a misspelt command word",
         ".acept\n",
         {"L.TVK:1: warning: '.acept' is no command word: the line is shown as text"}},
        {"command words in capitals",
         ".ACC now\n",
         {"L.TVK:1: warning: '.ACC' is no command word: the line is shown as text"}},
        {"an assignment and a comment are no command words", ".<a> x\n: a comment\n.accept\n", {}},
        {"a line of 255 characters", std::string(255, 'x') + "\n", {}},
        {"a line of 256 characters, and the line after it",
         std::string(256, 'x') + "\n.got  x\n",
         {"L.TVK:1: warning: the line is longer than the 255 characters a lesson line holds: "
          "each piece is a line of its own",
          "L.TVK:2: error: no label is named 'x': the run ends with LABEL NAME NOT FOUND"}},
    });
}

TEST(LessonCheckTest, VariablesAreGivenValuesBeforeTheyAreShown) {
    // These findings carry a column, that of the "<", counted from 1: "Hello " takes six, so
    // <nmae> stands at 7. An assignment in a called program counts too, which is why the last row
    // is quiet.
    expect_findings({
        {"an answer's variable", ".acc <name>\nHello <name>\n", {}},
        {"an assigned variable", ".<n> Ann\nHello <n>\n", {}},
        {"a variable given no value",
         ".acc <name>\nHello <nmae>\n",
         {"L.TVK:2:7: error: the variable 'nmae' is given a value by no assignment or '.acc': "
          "the run ends with INVALID VARIABLE NAME"}},
        {"a variable in a .mat pattern",
         ".acc <a>\n.mat (1),1  <b>\n",
         {"L.TVK:2:13: error: the variable 'b' is given a value by no assignment or '.acc': the "
          "run ends with INVALID VARIABLE NAME"}},
        {"a '<' without '>'",
         "1 < 2\n",
         {"L.TVK:1:3: error: a '<' without its '>': the run ends with error 5"}},
        {"a variable given a value in a called program",
         ".call P.TVK\nHi <x>\n",
         {},
         {{"P.TVK", ".acc <x>\n.sto\n"}}},
    });
}

// Operands are read by position. A counter is the one digit after "(", or in .if the character in
// column 11, and counter 0 is used when no digit is there. The extra blank in ".if score (1)"
// moves the "(" into column 11, so the line works on counter 0.
TEST(LessonCheckTest, CountersAmountsAndScreenWords) {
    // ".mat (8),1" is ten characters long, so nothing stands in column 13. An old.txt with no
    // bytes is there to make its folder exist; with RECS given, that folder must be inside RECS,
    // and one beside the lesson doesn't count. ".<b>=" is accepted with an empty value, because
    // the "=" takes the place after ">", while ".<a>" has nothing in that place.
    expect_findings({
        {"counter and amount read", ".inc (3),5\n.dec (3),32767\n.if score(3,2)\n.enddo\n", {}},
        {"no counter digit",
         ".inc (x),5\n",
         {"L.TVK:1:7: warning: no counter digit 0 to 9 after a '(': the line works on counter "
          "0"}},
        {"two counter digits",
         ".inc (10),5\n",
         {"L.TVK:1:7: warning: a counter number of two digits: only the first counts"}},
        {"an amount past 32767",
         ".inc (1),32768\n",
         {"L.TVK:1:10: error: the amount after ',' is past 32767: the run ends with an "
          "overflow"}},
        {"no digit in column 11 of .if",
         ".if score (1)\n.enddo\n",
         {"L.TVK:1:11: warning: no counter digit in column 11: the line works on counter 0"}},
        {"a .pos with its marks", ".pos(3,4)\n", {}},
        {"a .pos without ','",
         ".pos(3 4)\n",
         {"L.TVK:1: error: '.pos' wants the row after '(', a ',' and the column before ')'"}},
        {"a known mode", ".mode=TEXT\n", {}},
        {"an unknown mode",
         ".mode=TEST\n",
         {"L.TVK:1: error: '.mode=TEST' names no display mode: the run ends with Invalid mode "
          "selected"}},
        {"a .mat line too short",
         ".mat (1)\n.mat (8),1\n",
         {"L.TVK:1: warning: the '.mat' line holds no pattern from column 13, where the patterns "
          "start: no answer ever fits",
          "L.TVK:2: warning: the '.mat' line holds no pattern from column 13, where the patterns "
          "start: no answer ever fits"}},
        {"a .response with a name", ".response R.TXT\n", {}},
        {"a .response whose folder is in the records folder, where the run writes the sheet",
         ".response nosuch\\ann.txt\n",
         {},
         {{"RECS/nosuch\\old.txt", ""}},
         "",
         "RECS"},
        {"a .response whose folder is beside the lesson but not in the records folder",
         ".response nosuch\\ann.txt\n",
         {"L.TVK:1: warning: the record sheet 'RECS/nosuch\\ann.txt' cannot be written: its "
          "folder does not exist"},
         {{"nosuch\\old.txt", ""}},
         "",
         "RECS"},
        {"a .response in a folder that exists, with no records folder",
         ".response nosuch\\ann.txt\n",
         {},
         {{"nosuch\\old.txt", ""}}},
        {"a .call that names no program",
         ".call\n",
         {"L.TVK:1: error: the '.call' line names no program from column 7: the run ends with "
          "error 5"}},
        {"an assignment with nothing after its '>'",
         ".<a>\n.<b>=\nHi <a><b>\n",
         {"L.TVK:1: error: nothing follows the assignment's '>': the run ends with error 5 (the "
          "value starts one character after it, as in .<name>=value)"}},
        {"a .response too short",
         ".response\n",
         {"L.TVK:1: error: the '.response' line is too short to hold a file name from column "
          "11"}},
    });
}

// A lesson's files may be beside it or in a folder of PATH, and a called program may be named
// without its extension: ".call P" finds P.TVK.
TEST(LessonCheckTest, FilesAreFoundAlongTheSearchPath) {
    expect_findings({
        {"files beside the lesson",
         ".tex      N.TXT\n.scr=S.SCR\n.call P\n",
         {},
         {{"N.TXT", "notes\n"}, {"S.SCR", "x"}, {"P.TVK", ".sto\n"}}},
        {"files along the path",
         ".tex      N.TXT\n.copy C.TXT\n",
         {},
         {{"LIB\\N.TXT", "notes\n"}, {"LIB\\C.TXT", "hi\n"}},
         "LIB"},
        {"files found nowhere",
         ".tex      N.TXT\n.scr=S.SCR\n.call P\n",
         {"L.TVK:1: error: the text file 'N.TXT' is not found along the search path",
          "L.TVK:2: error: the screen image 'S.SCR' is not found along the search path",
          "L.TVK:3: error: the called program 'P' is not found along the search path"}},
        {"a copied file found nowhere ends the load; the check goes on with the lines after it",
         "hi\n.copy C.TXT\n.got  x\n",
         {"L.TVK:2: error: the copied file 'C.TXT' is not found along the search path: the load "
          "ends here (this check goes on with the lines after it)",
          "L.TVK:3: error: no label is named 'x': the run ends with LABEL NAME NOT FOUND"}},
        {"a copied file that copies itself",
         "hi\n.copy C.TXT\n",
         {"C.TXT:2: error: copies within copies leave no file to open (does a file copy "
          "itself?): the load ends here (error 67)"},
         {{"C.TXT", ":a\n.copy C.TXT\n"}}},
        {"a called program is checked too, once",
         ".call P.TVK\n.call P.TVK\n",
         {"P.TVK:1: error: no label is named 'x': the run ends with LABEL NAME NOT FOUND"},
         {{"P.TVK", ".got  x\n"}}},
    });
}

TEST(LessonCheckTest, ACopiedFileSaysItsOwnLines) {
    expect_findings({
        {"a finding inside a copied file",
         "one\n% dropped\n.copy C.TXT\n.got  b\n",
         {"C.TXT:2:4: error: the variable 'nmae' is given a value by no assignment or '.acc': "
          "the run ends with INVALID VARIABLE NAME",
          "L.TVK:4: error: no label is named 'b': the run ends with LABEL NAME NOT FOUND"},
         {{"C.TXT", ":a\nHi <nmae>\n"}}},
        {"a label of a copied file defined again",
         ".copy C.TXT\n:a\nhi\n",
         {"L.TVK:2: warning: label 'a' is defined again; the first, at C.TXT:1, is the one used"},
         {{"C.TXT", ":a\n"}}},
    });
}

// The first definition of a name is the one used. A second label can still be reached by falling
// through, so it gets one finding; a second drill has no perform that leads to it, so it gets two
// on the same line.
TEST(LessonCheckTest, LabelsAndDrillsDefinedTwiceAndLinesNoneReaches) {
    expect_findings({
        {"a label defined twice",
         ":a\n:a\nhi\n",
         {"L.TVK:2: warning: label 'a' is defined again; the first, at line 1, is the one used"}},
        {"a drill defined twice",
         ".per     d\n.sto\n.define d\n.end\n.define d\n.end\n",
         {"L.TVK:5: warning: drill 'd' is defined again; the first, at line 3, is the one used",
          "L.TVK:5: warning: no jump, call or fall-through reaches this line or the 1 after it"}},
        {"lines after a stop that no jump reaches",
         ".sto\nlost\n:nowhere\n",
         {"L.TVK:2: warning: no jump, call or fall-through reaches this line or the 1 after it"}},
        {"a skipped branch, a drill and a jump back are all reached",
         ":top\n.if score(1)\na\n.else\nb\n.enddo\n.per     d\n.got  top\n.define d\nc\n.end\n",
         {}},
    });
}

// Each line as the run reads its columns: what the run would do with it is said, with the
// operands it reads.
TEST(LessonCheckTest, ColumnsAreReadAsTheRunReadsThem) {
    // ".mat (1),1 " fills eleven columns, so rouge starts in 12 and is read from its o; with the
    // amount 10, one blank is enough. In ".inc (1), 1" the blank in column 10 is read as the
    // amount, hence 0. Between the marks of .pos a blank is itself a digit: "5 " gives 5*10+0 =
    // 50. ".resp SHEE" is the ten characters dropped, which leaves T.TXT. In the .got with a tab
    // the x stands in column 6, one before a name begins, so the jump's name is empty and the tab
    // is the sole finding there.
    expect_findings({
        {"a pattern begun in column 12 is read from column 13",
         ".acc\n.mat (1),1 rouge\n",
         {"L.TVK:2:13: warning: the patterns start in column 13: the run compares 'ouge', not "
          "'rouge' (put two blanks after the amount, as in '.mat (1),1  yes')"}},
        {"a blank after the comma reads the amount 0; a blank in column 13 belongs to the "
         "pattern",
         ".acc\n.mat (1), 1  54\n.mat (1),10  42.forty two\n",
         {"L.TVK:2:10: warning: the amount is read right after the first ',', where a blank "
          "stands: a fit adds 0, not 1 (write ',' and the digits together)",
          "L.TVK:2:13: warning: the run compares ' 54', the blank in front included, which '54' "
          "typed alone does not fit",
          "L.TVK:3:13: warning: the run compares ' 42', the blank in front included, which '42' "
          "typed alone does not fit"}},
        {"patterns as a teacher means them",
         ".acc\n.mat (1),1  rouge.red\n.mat (2),10 yes\n.mat (3),1  .\n",
         {}},
        {"a pattern a student cannot type",
         ".acc\n.mat (1),1  \x82t\x82.summer\n.mat (2),1  yes\tno\n",
         {"L.TVK:2:13: warning: the pattern 'été' holds 'é', which a student cannot type: it "
          "never fits",
          "L.TVK:3:16: warning: a tab in the line: the screen shows it as '○' and counts it as one "
          "column (write blanks instead)",
          "L.TVK:3:13: warning: the pattern 'yes○no' holds a tab, which a student cannot type: it "
          "never fits"}},
        {"a score compared with a blank and a digit is compared with 0",
         ".if score(1, 3)\nyes\n.enddo\n",
         {"L.TVK:1:13: warning: the amount is read right after the first ',', where a blank "
          "stands: the score is compared with 0, not 3 (write ',' and the digits together)"}},
        {"an increment by a blank and a digit adds 0",
         ".inc (1), 1\n.dec (1), 2\n",
         {"L.TVK:1:10: warning: the amount is read right after the first ',', where a blank "
          "stands: the line adds 0, not 1 (write ',' and the digits together)",
          "L.TVK:2:10: warning: the amount is read right after the first ',', where a blank "
          "stands: the line takes 0 away, not 2 (write ',' and the digits together)"}},
        {"a row past 32767",
         ".pos(99999,1)\n",
         {"L.TVK:1: error: the row or the column is past 32767: the run ends with an overflow"}},
        {"a blank in .pos is a 0 digit",
         ".pos(5 ,10)\n",
         {"L.TVK:1: error: '.pos' reads row 50, column 10 (each character between '(' and ')' "
          "counts as a digit, a blank as 0): the TEXT mode has rows 1 to 25 and columns 1 to "
          "80, so the run ends with error 5"}},
        {".response drops ten characters, whatever they are",
         ".resp SHEET.TXT\n.response SHEET.TXT\n.mark\n",
         {"L.TVK:1:11: warning: the run drops the first ten characters of the line, whatever "
          "they are: the record sheet is written to 'T.TXT' (write the name from column 11, as "
          "in '.response NAME')"}},
        {"characters of a UTF-8 lesson that the code page lacks, said as the run says them",
         "% a note\n\xe2\x80\x9cYes\xe2\x80\x9d \xe2\x80\x94 caf\xc3\xa9\n",
         {"L.TVK:2: warning: '\xe2\x80\x9c' (U+201C) has no code in code page 437 and reads as '?'",
          "L.TVK:2: warning: '\xe2\x80\x9d' (U+201D) has no code in code page 437 and reads as '?'",
          "L.TVK:2: warning: '\xe2\x80\x94' (U+2014) has no code in code page 437 and reads as "
          "'?'"}},
        {"a tab anywhere shows as a circle",
         "\tindented\n.got\tx\n:x\n",
         {"L.TVK:1:1: warning: a tab in the line: the screen shows it as '○' and counts it as "
          "one column (write blanks instead)",
          "L.TVK:2:5: warning: a tab in the line: the screen shows it as '○' and counts it as "
          "one column (write blanks instead)"}},
    });
}

// What the run knows as it comes to a line (the display mode, the record sheet, the variables
// that the loads have registered) is merged over every way that reaches the line; what holds
// on some ways only names one of them.
TEST(LessonCheckTest, WhatTheRunKnowsIsFollowedAlongItsWays) {
    expect_findings({
        {"the screen's width follows the mode",
         ".pos(24,45)\n.mode=MEDG\n.pos(24,40)\n.pos(24,45)\n.mode=SUPR\n.pos(24,45)\n",
         {"L.TVK:4: error: '.pos' reads row 24, column 45 (each character between '(' and ')' "
          "counts as a digit, a blank as 0): the MEDG mode has rows 1 to 25 and columns 1 to 40, "
          "so the run ends with error 5"}},
        {"a mode on some ways only",
         ".if score(1)\n.mode=MEDG\n.enddo\n.pos(1,45)\n",
         {"L.TVK:4: error: '.pos' reads row 1, column 45 (each character between '(' and ')' "
          "counts as a digit, a blank as 0): the MEDG mode has rows 1 to 25 and columns 1 to 40, "
          "so the run ends with error 5 on the way through lines 2-4"}},
        {"the pager fails in the 640x200 mode only",
         ".mode=HIGR\n.tex      N.TXT\n.mode=MEDG\n.tex      N.TXT\n.mode=SUPR\n"
         ".tex      N.TXT\n",
         {"L.TVK:2: error: the pager cannot set its bars' colours in the 640x200 mode "
          "(.mode=HIGR): the run ends with error 5 here; choose another mode before '.textfile'"},
         {{"N.TXT", "notes\n"}}},
        {"a mark with no response first, on every way and on some",
         ".mark\n.if score(1)\n.response R.TXT\n.enddo\n.mark\n.response R.TXT\n.mark\n",
         {"L.TVK:1: error: no '.response' has named a record sheet when '.mark' runs: the run "
          "ends with error 64",
          "L.TVK:5: error: on the way through lines 1-2 -> 5 no '.response' names a record "
          "sheet before '.mark': the run ends there with error 64"}},
        {"a drill's lines know what its perform lines know",
         ".response R.TXT\n.per     d\n.sto\n.define d\n.mark\n.end\n",
         {}},
        {"the line after a perform knows what the drill did",
         ".per     d\n.mark\n.mode=HIGR\n.tex      N.TXT\n.sto\n.define d\n.response R.TXT\n"
         ".mode=MEDG\n.exit\n.end\n",
         {"L.TVK:4: error: the pager cannot set its bars' colours in the 640x200 mode "
          "(.mode=HIGR): the run ends with error 5 here; choose another mode before '.textfile'"},
         {{"N.TXT", "notes\n"}}},
        {"a drill that never returns leaves the line after its perform unreached",
         ".per     d\nlost\n.sto\n.define d\n:x\n.got  x\n.end\n",
         {"L.TVK:2: warning: no jump, call or fall-through reaches this line or the 1 after it"}},
        {"a variable that only a called lesson registers, used before the call",
         "Hi <x>\n.call P.TVK\nHi <x>\n",
         {"L.TVK:1:4: error: no program loaded before this line has registered the variable 'x' "
          "(only a program whose load holds its assignment or '.acc' does, such as one that a "
          "later '.call' loads): the run ends with INVALID VARIABLE NAME"},
         {{"P.TVK", ".<x> 1\n.sto\n"}}},
        {"a variable registered on some ways only",
         ".if score(1)\n.call P.TVK\n.enddo\nHi <x>\n",
         {"L.TVK:4:4: error: no program loaded on the way through lines 1 -> 4 has registered "
          "the variable 'x' (only a program whose load holds its assignment or '.acc' does, "
          "such as one that a later '.call' loads): the run ends with INVALID VARIABLE NAME"},
         {{"P.TVK", ".<x> 1\n.sto\n"}}},
        {"a called lesson knows its caller's variables and mode",
         ".<x> 1\n.mode=MEDG\n.call P.TVK\n",
         {"P.TVK:1: error: '.pos' reads row 1, column 45 (each character between '(' and ')' "
          "counts as a digit, a blank as 0): the MEDG mode has rows 1 to 25 and columns 1 to 40, "
          "so the run ends with error 5"},
         {{"P.TVK", ".pos(1,45)\nHi <x>\n.sto\n"}}},
        {"a called lesson whose end is reached without .stop",
         ".call P.TVK\nback\n",
         {"P.TVK:3: warning: the run can go on past this last line of a called lesson (from "
          "line 1) without '.stop': the whole run ends there, 'L.TVK', which called it, never "
          "resumes, and its call stack file is left behind"},
         {{"P.TVK", ".if score(1)\n.sto\n.enddo\n"}}},
        {"an enddo right after a jump, in a block with else",
         ".if score(1)\nyes\n.got  out\n.else\nno\n.got  out\n.enddo\n:out\nbye\n",
         {}},
    });
}

// The disk is empty, so the finding belongs to no line, and finding_line prints the name with
// neither line nor column.
TEST(LessonCheckTest, AProgramFoundNowhere) {
    MemoryFileStore disk;
    MachineSettings settings;
    std::vector<Finding> findings = check_lessons(disk, settings, {"GONE"});
    // ASSERT ends the test here when the list is empty, since findings[0] would then be out of
    // range.
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(finding_line(findings[0]),
              "GONE: error: the lesson program is not found along the search path");
}

// The fields are filled in the order file, line, column, severity, code, message. Quotes in the
// file name are escaped to keep the line valid JSON, while the tab in the message becomes the
// circle the screen shows for it and not an escape.
TEST(LessonCheckTest, JsonLinesHoldEveryField) {
    Finding finding{"A \"B\".TVK", 3, 7, Severity::warning, "counter-number", "x\ty"};
    EXPECT_EQ(finding_json(finding),
              R"({"file":"A \"B\".TVK","line":3,"column":7,"severity":"warning",)"
              R"("code":"counter-number","message":"x○y"})");
    // Column 0 stands for a finding about the whole line: the field is left out of the JSON and
    // not written as 0.
    finding.column = 0;
    finding.severity = Severity::error;
    finding.message = "caf\x82";
    EXPECT_EQ(finding_json(finding), R"({"file":"A \"B\".TVK","line":3,"severity":"error",)"
                                     R"("code":"counter-number","message":"café"})");
}

// A lesson's bytes never reach an editor or a terminal as control codes: each is the character
// the screen shows for it, as in the transcript, and the host's own UTF-8 (a folder's name) is
// kept.
TEST(LessonCheckTest, FindingsShowTheLessonsBytesAsTheScreenDoes) {
    // The bytes 0x1B, 0x7F and 0x82 in the message become ←, ⌂ and é, one character for each byte.
    // The file name is UTF-8 already and must not go through the same step: the é of José is two
    // bytes there and would come out as two other characters.
    Finding finding{"/home/José/L.TVK", 1, 0, Severity::error, "c", "'x\x1b[1m\x7f\x82'"};
    EXPECT_EQ(finding_line(finding), "/home/José/L.TVK:1: error: 'x←[1m⌂é'");
    EXPECT_EQ(finding_json(finding),
              R"({"file":"/home/José/L.TVK","line":1,"severity":"error","code":"c",)"
              R"("message":"'x←[1m⌂é'"})");
}

} // namespace
} // namespace tovek
