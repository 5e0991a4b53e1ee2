-- A plain line copy in Lua 5.4: every line of the file named first, written out with its line
-- end, as the pager shows a file's lines.
local write = io.write
for line in io.lines(arg[1]) do
    write(line, "\n")
end
