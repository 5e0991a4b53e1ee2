-- The lesson's counter loop: as many passes as the argument says (1000 without one) of 1000
-- inner passes; ".dec" keeps a counter at 0 or above, so the decrements do too.
local c1, c2 = 0, 0
c2 = c2 + (tonumber(arg[1]) or 1000)
::outer::
c1 = c1 + 1000
::inner::
c1 = c1 - 1; if c1 < 0 then c1 = 0 end
if c1 == 0 then goto done end
goto inner
::done::
c2 = c2 - 1; if c2 < 0 then c2 = 0 end
if c2 == 0 then goto finish end
goto outer
::finish::
print("Thank-you")
