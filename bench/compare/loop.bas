10 REM The lesson's counter loop: 1000 passes of 1000 inner passes; a decrement stops at 0.
20 C2 = C2 + 1000
30 C1 = C1 + 1000
40 C1 = C1 - 1 : IF C1 < 0 THEN C1 = 0
50 IF C1 = 0 THEN GOTO 70
60 GOTO 40
70 C2 = C2 - 1 : IF C2 < 0 THEN C2 = 0
80 IF C2 = 0 THEN GOTO 100
90 GOTO 30
100 PRINT "Thank-you"
110 SYSTEM
