@echo off
rem The mail event of a board on Windows: TaBuL before and after the echomail import. A run
rem that fails keeps its screen dump, so a run without a console still says what went wrong.
setlocal
rem Settings, from the environment, with these defaults:
if not defined TABUL_DRIVE_C set "TABUL_DRIVE_C=C:\DOSBox\c"
if not defined GTPATH set "GTPATH=C:\GT"
if not defined ROUTING set "ROUTING=ROUTING.BBS"
if not defined BULLETIN set "BULLETIN=C:\GT\BULL\NEWS"
if not defined IMPORT set "IMPORT=C:\BBS\import-mail.cmd"
if not defined LOGDIR set "LOGDIR=C:\BBS\tabul-log"
if not defined TABUL set "TABUL=C:\BBS\tabul.exe"

if not exist "%LOGDIR%\" mkdir "%LOGDIR%"
if not exist "%LOGDIR%\" exit /b 1

call :run before GT15 BEFOREMAIL %ROUTING%
if errorlevel 1 exit /b %errorlevel%
call "%IMPORT%"
if errorlevel 1 (
  echo the import failed 1>&2
  exit /b 1
)
call :run after GT15 AFTERMAIL %ROUTING% %BULLETIN%
exit /b %errorlevel%

rem :run NAME ARGUMENT...: one TaBuL run; on failure keep its screen dump, and stop.
:run
set "TABUL_SCREEN_DUMP=%LOGDIR%\screen.%1"
shift
"%TABUL%" %1 %2 %3 %4 <nul
set status=%errorlevel%
if not "%status%"=="0" (
  echo tabul %1 %2 %3 %4 failed with exit code %status%; its screen is kept in %TABUL_SCREEN_DUMP% 1>&2
  exit /b %status%
)
del "%TABUL_SCREEN_DUMP%" 2>nul
exit /b 0
