-- The text lesson's lines in Lua 5.4: `lines` numbered lines shown `passes` times over, each
-- written as one piece. The words the lesson puts in from its variables are written here as
-- they come out, so Lua does the least it can for the same output.
local passes, lines = tonumber(arg[1]), tonumber(arg[2])
local write = io.write
for _ = 1, passes do
    for line = 1, lines do
        write("Line " .. line .. ": Ann scored 42 points in the library today.\n")
    end
end
