" The script of a Harlo project: script.txt beside harlo-project.toml or a
" pictures/ folder, and any *.harlo file. Vim has already made a *.txt file
" plain text by the time these run, so script.txt's type is set over it.
autocmd BufRead,BufNewFile *.harlo setfiletype harlo
autocmd BufRead,BufNewFile script.txt
      \ if filereadable(expand('<afile>:p:h') . '/harlo-project.toml')
      \   || isdirectory(expand('<afile>:p:h') . '/pictures') |
      \   set filetype=harlo |
      \ endif
