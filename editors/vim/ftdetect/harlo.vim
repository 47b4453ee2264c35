" The script of a Harlo project: script.txt beside harlo-project.toml or a
" pictures/ folder, and any *.harlo file.
autocmd BufRead,BufNewFile *.harlo setfiletype harlo
autocmd BufRead,BufNewFile script.txt
      \ if filereadable(expand('<afile>:p:h') . '/harlo-project.toml')
      \   || isdirectory(expand('<afile>:p:h') . '/pictures') |
      \   setfiletype harlo |
      \ endif
