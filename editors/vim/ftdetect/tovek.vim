" Lesson programs of tovek, see tovek-lesson(5).
autocmd BufNewFile,BufRead *.tvk,*.TVK setfiletype tovek
