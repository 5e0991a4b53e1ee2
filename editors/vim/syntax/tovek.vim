" Vim syntax file for the lesson programs of tovek, see tovek-lesson(5).
" A dot command is known by its first four characters, in lower case; the names and file names
" on command lines are coloured from the column where tovek reads them, so that a name written
" one column off shows as such.
if exists('b:current_syntax')
    finish
endif
let s:cpo_save = &cpo
set cpo&vim
syn case match

" Text lines: variable references, and a "+" at the end that keeps the cursor on the line.
syn match tovekVariable /<[^>]*>/
syn match tovekContinuation /+ *$/

" Load-time comments are dropped while the lesson loads; a colon line is a label (its name may
" hold blanks), shown as a run-time comment when a blank follows the colon.
syn match tovekLoadComment /^[ \t]*%.*$/
syn match tovekComment /^[ \t]*: .*$/
syn match tovekLabel /^[ \t]*:\([^ ].*\)\=$/

" .<name> value: the one character after ">" is skipped, the rest is the value.
syn match tovekAssignment /^[ \t]*\.\ze<[^>]*>/ nextgroup=tovekAssignedVariable
syn match tovekAssignedVariable /<[^>]*>./ contained contains=tovekVariable nextgroup=tovekValue
syn match tovekValue /.*/ contained

" Commands whose other characters tovek does not read.
syn match tovekCommand /^[ \t]*\.\(sto\|mar\|cle\|exa\|key\|cas\|exi\|end\|def\)[a-z]*/

" Counters and amounts: the digit after "(" and the digits after ",".
syn match tovekCounter /(\zs[0-9]/ contained
syn match tovekAmount /,\zs[0-9]\+/ contained
syn match tovekNumber /[0-9]\+/ contained
syn match tovekCounting /^[ \t]*\.\(inc\|dec\|rese\|ran\)[a-z]*/ nextgroup=tovekCountingRest
syn match tovekCountingRest /.*/ contained contains=tovekCounter,tovekAmount

" .if score(C,N), .else, .enddo: the counter is the character in column 11, whatever it is
" (one that is no digit is counter 0); a digit after it is not read.
syn match tovekConditional /^[ \t]*\.if\ze / nextgroup=tovekConditionGap
syn match tovekConditionGap /.\{,7}/ contained nextgroup=tovekIfCounter
syn match tovekIfCounter /./ contained nextgroup=tovekNotRead,tovekConditionRest
syn match tovekNotRead /[0-9]\+/ contained nextgroup=tovekConditionRest
syn match tovekConditionRest /\D.*/ contained contains=tovekAmount
syn match tovekConditional /^[ \t]*\.\(else\=\|enddo\=\)/

" .match (C),N  patterns: the patterns from column 13, separated by ".".
syn match tovekAnswer /^[ \t]*\.mat/ nextgroup=tovekMatchArguments
syn match tovekMatchArguments /.\{,8}/ contained contains=tovekCounter,tovekAmount,tovekVariable
            \ nextgroup=tovekPatterns
syn match tovekPatterns /.*/ contained contains=tovekPatternSeparator,tovekVariable
syn match tovekPatternSeparator /\./ contained
syn match tovekAnswer /^[ \t]*\.acc/

" .print C +: the counter's digit in column 8, "+" in column 10.
syn match tovekCounting /^[ \t]*\.pri/ nextgroup=tovekPrintGap
syn match tovekPrintGap /.\{,3}/ contained nextgroup=tovekPrintCounter
syn match tovekPrintCounter /[0-9]\=/ contained nextgroup=tovekPrintPlusGap
syn match tovekPrintPlusGap /.\=/ contained nextgroup=tovekPrintPlus
syn match tovekPrintPlus /+/ contained

" Drills: .define NAME (the name from column 9), .perform NAME (from column 10 up to a ".").
syn match tovekDrillCommand /^[ \t]*\.define/ nextgroup=tovekDefineGap
syn match tovekDefineGap /.\=/ contained nextgroup=tovekDrill
syn match tovekDrillCommand /^[ \t]*\.per/ nextgroup=tovekPerformGap
syn match tovekPerformGap /.\{,5}/ contained nextgroup=tovekDrill
syn match tovekDrill /[^.]*/ contained

" Jumps: .goto NAME (the label from column 7 up to a "."), .goto (C) a.b.c (names from
" column 10, chosen by counter C).
syn match tovekJump /^[ \t]*\.got\ze[^(]*$/ nextgroup=tovekGotoGap
syn match tovekGotoGap /.\{,2}/ contained nextgroup=tovekLabelName
syn match tovekLabelName /[^.]*/ contained
syn match tovekJump /^[ \t]*\.got\ze.*(/ nextgroup=tovekChoiceGap
syn match tovekChoiceGap /.\{,5}/ contained contains=tovekCounter nextgroup=tovekChoices
syn match tovekChoices /.*/ contained contains=tovekChoiceSeparator
syn match tovekChoiceSeparator /\./ contained

" Files: .response and .textfile from column 11, .call and .copy from column 7, .scr after "=".
syn match tovekFileCommand /^[ \t]*\.resp/ nextgroup=tovekGap5
syn match tovekFileCommand /^[ \t]*\.tex/ nextgroup=tovekGap6
syn match tovekFileCommand /^[ \t]*\.cal/ nextgroup=tovekGap2
syn match tovekFileCommand /^[ \t]*\.copy/ nextgroup=tovekGap1
syn match tovekGap5 /.\{,5}/ contained nextgroup=tovekFileName
syn match tovekGap6 /.\{,6}/ contained nextgroup=tovekFileName
syn match tovekGap2 /.\{,2}/ contained nextgroup=tovekFileName
syn match tovekGap1 /.\=/ contained nextgroup=tovekFileName
syn match tovekFileName /.*/ contained

" Screen control.
syn match tovekScreen /^[ \t]*\.scr[^=]*=\=/ nextgroup=tovekFileName
" .monitor skips the blanks after "="; .mode reads its word right after it, so anything but a
" mode's word there is a mistake.
syn match tovekScreen /^[ \t]*\.mon[^=]*=\=/ nextgroup=tovekMode
syn match tovekScreen /^[ \t]*\.mod[^=]*=\=/ nextgroup=tovekModeWord,tovekModeMistake
syn match tovekMode /.*/ contained
syn match tovekModeWord /\c\(text\|medg\|higr\|supr\).*/ contained
syn match tovekModeMistake /\c\(text\|medg\|higr\|supr\)\@!.*/ contained
syn match tovekScreen /^[ \t]*\.\(pos\|fee\)/ nextgroup=tovekScreenRest
syn match tovekScreenRest /.*/ contained contains=tovekNumber

hi def link tovekLoadComment Comment
hi def link tovekComment Comment
hi def link tovekLabel Label
hi def link tovekLabelName Label
hi def link tovekChoices Label
hi def link tovekVariable Identifier
hi def link tovekContinuation Special
hi def link tovekPrintPlus Special
hi def link tovekAssignment Statement
hi def link tovekValue String
hi def link tovekCommand Statement
hi def link tovekCounting Statement
hi def link tovekConditional Conditional
hi def link tovekAnswer Statement
hi def link tovekDrillCommand Statement
hi def link tovekDrill Function
hi def link tovekJump Statement
hi def link tovekFileCommand Statement
hi def link tovekFileName String
hi def link tovekScreen Statement
hi def link tovekMode Constant
hi def link tovekModeWord Constant
hi def link tovekModeMistake Error
hi def link tovekIfCounter Number
hi def link tovekNotRead Error
hi def link tovekCounter Number
hi def link tovekPrintCounter Number
hi def link tovekAmount Number
hi def link tovekNumber Number
hi def link tovekPatterns String
hi def link tovekPatternSeparator Delimiter
hi def link tovekChoiceSeparator Delimiter

let b:current_syntax = 'tovek'
let &cpo = s:cpo_save
unlet s:cpo_save
