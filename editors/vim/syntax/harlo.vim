" Vim syntax file
" Language:    Harlo ADV scripts (script.txt of a project for harlo-make)
" Maintainer:  Harlo maintainers
"
" '#' lines are commands, '@' to '.' a message, '!' to a line starting with
" '!' a choice block, ';' to the end of a line a comment. For diagnostics,
" completion and going to a label, use the language server: harlo --lsp.
if exists('b:current_syntax')
  finish
endif

syntax case match

syntax match harloComment ';.*$' contains=@Spell

syntax match harloCommandLine '^\s*#.*$' contains=harloCommandWord,harloLabelName,harloJumpTarget,harloFlagExpression,harloNumber,harloArgumentWord
syntax match harloCommandWord contained '#\zs\%(frame\|charl\|charr\|winkl\|winkr\|back\|face\|wave\|wavel\|midi\|title\|fade\|autojamp\|mask\|trans\|message\|flag\|jamp\|wait\|flagjamp\|textboxx\|textboxy\|textboxwidth\|textboxheight\|mixkind\|label\)\>'
syntax match harloLabelName contained '#label\s\+\zs.*$'
syntax match harloJumpTarget contained '#\%(jamp\|autojamp\)\s\+\zs\S\+'
syntax match harloJumpTarget contained '#flagjamp\s[^,]*,\zs.*$'
syntax match harloFlagExpression contained '#\%(flag\|flagjamp\)\s\+\zs[^,]*'
" A match, not keywords: "back" is a command word too, and a keyword would win
" over the command at "#back".
syntax match harloArgumentWord contained '\s\zs\%(on\|off\|all\|back\|clear\|black\|white\|none\|stop\|alpha\|line\|block\|micro\|slant\|sleet\)\>'
syntax match harloNumber contained '\<-\=\d\+\>'

syntax region harloMessage matchgroup=harloMessageMark start='@' end='\.' contains=harloCommandLine
syntax region harloChoices matchgroup=harloChoiceMark start='^!' end='^!' contains=harloChoiceTarget,harloCondition
syntax match harloChoiceTarget contained ',\zs.*$'
syntax match harloCondition contained '(\s*\d\+\s*[-+<=>]\s*-\=\d\+\s*)'

highlight default link harloComment Comment
highlight default link harloCommandWord Statement
highlight default link harloLabelName Label
highlight default link harloJumpTarget Identifier
highlight default link harloChoiceTarget Identifier
highlight default link harloFlagExpression Number
highlight default link harloCondition Number
highlight default link harloNumber Number
highlight default link harloArgumentWord Constant
highlight default link harloMessageMark Delimiter
highlight default link harloChoiceMark Delimiter
highlight default link harloMessage String

let b:current_syntax = 'harlo'
