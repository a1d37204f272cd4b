@echo off
rem The mail event of a board on Windows: TaBuL before and after the echomail import. The
rem import always runs: a statistics tool never holds up the mail. Between BEFOREMAIL and the
rem import, "tabul --check" looks at the AFTERMAIL run to come: its warnings and problems go
rem to standard error with what to do, every night they hold, and a problem (the run would
rem stop) skips AFTERMAIL. A run that fails says so on standard error and leaves in LOGDIR its
rem screen (screen.before or screen.after, a screen dump) and what "tabul --check" says about
rem the same command line (check.before.txt or check.after.txt), so a scheduled task without a
rem console still tells what went wrong. A good night writes nothing.
rem
rem With HISTORY set, every complete AFTERMAIL adds the night's counts to that file
rem (TABUL_HISTORY). A drive letter there is a board drive, as in every name TaBuL reads
rem (C:\GT\HISTORY.CSV); a path without one, such as \BBS\tabul-log\history.csv, is a folder
rem of the current drive, made as LOGDIR is. A history that cannot be written leaves
rem the night's bulletins in place and ends AFTERMAIL with exit code 1, "File error:  " and the
rem history's name on its screen and in tabul.err. With WEEKLY set too, a good AFTERMAIL is
rem followed by "tabul --history 7 WEEKLY": the last 7 days as WEEKLY, WEEKLY.CBS and
rem WEEKLY.HTM. Its failure is told on standard error and leaves the exit code alone.
rem
rem Exit code of this batch file: 0 when all went well (the report is written, warnings or
rem not); BEFOREMAIL's code when it failed (the import still ran, AFTERMAIL was skipped, the
rem bulletins stay as they were); 1 when the import failed or the check found a problem
rem (AFTERMAIL skipped); else AFTERMAIL's code (a failed AFTERMAIL leaves the bulletins as they
rem were, and the batch file ends with the commands that give the night's report once mended).
rem A run's codes: 1 an orderly stop, the screen says which; 2 to 5 runtime error 002 to 005
rem (file not found, path not found, too many open files, access denied); 100 to 203 another
rem runtime error; 129 the console closed, 130 Ctrl-C or Ctrl-Break, 143 log-off or shutdown.
rem The codes of "tabul --check": 0 the run would complete with every area; 1 a problem, the
rem run would stop; 2 warnings, the run would complete but leave something out.
setlocal EnableExtensions
rem A task started with an empty environment has no PATH, and cmd then finds neither
rem "find" nor "chcp" nor itself (for /f runs its command through CMD.EXE).
if not defined PATH set "PATH=%SystemRoot%\system32;%SystemRoot%"
rem Settings, from the environment, with these defaults:
if not defined TABUL_DRIVE_C set "TABUL_DRIVE_C=C:\DOSBox\c"
if not defined GTPATH set "GTPATH=C:\GT"
if not defined GT set "GT=GT15"
if not defined ROUTING set "ROUTING=ROUTING.BBS"
if not defined BULLETIN set "BULLETIN=C:\GT\BULL\NEWS"
if not defined IMPORT set "IMPORT=C:\BBS\import-mail.cmd"
if not defined LOGDIR set "LOGDIR=C:\BBS\tabul-log"
if not defined TABUL set "TABUL=C:\BBS\tabul.exe"
rem HISTORY: the traffic history file, WEEKLY: the weekly bulletin from it; unset: none.

if not exist "%LOGDIR%\" mkdir "%LOGDIR%" 2>nul
if not exist "%LOGDIR%\" (
  >&2 echo LOGDIR "%LOGDIR%" cannot be made: no screen is kept
  set "LOGDIR="
)
if defined HISTORY (
  set "TABUL_HISTORY=%HISTORY%"
  if not "%HISTORY:~1,1%"==":" for %%f in ("%HISTORY%") do if not exist "%%~dpf" mkdir "%%~dpf" 2>nul
)

rem The variables of this file end in _code or begin with ev_, apart from the settings.
call :run before %GT% BEFOREMAIL %ROUTING%
set before_code=%errorlevel%
set check_code=0
if "%before_code%"=="0" call :check
call "%IMPORT%"
set import_code=%errorlevel%
if not "%import_code%"=="0" >&2 echo the import %IMPORT% failed with exit code %import_code%
if "%before_code%%import_code%"=="00" goto checked
>&2 echo AFTERMAIL skipped: the bulletins stay as they were
if not "%before_code%"=="0" exit /b %before_code%
exit /b 1
:checked
if not "%check_code%"=="1" goto after
>&2 echo AFTERMAIL skipped: the bulletins stay as they were
call :tonight
exit /b 1
:after
call :run after %GT% AFTERMAIL %ROUTING% %BULLETIN%
set after_code=%errorlevel%
if not "%after_code%"=="0" call :tonight
if "%after_code%"=="0" if defined WEEKLY call :weekly
exit /b %after_code%

rem :run NAME ARGUMENT...: one TaBuL run, whose exit code it returns; on failure it keeps the
rem run's screen and what "tabul --check" says about the same arguments in LOGDIR.
:run
set "ev_name=%~1"
set "ev_args=%2"
if not "%~3"=="" set "ev_args=%ev_args% %3"
if not "%~4"=="" set "ev_args=%ev_args% %4"
if not "%~5"=="" set "ev_args=%ev_args% %5"
set "ev_dump="
if defined LOGDIR set "ev_dump=%LOGDIR%\screen.%ev_name%"
if defined ev_dump del "%ev_dump%" 2>nul
if defined LOGDIR del "%LOGDIR%\check.%ev_name%.txt" 2>nul
set "TABUL_SCREEN_DUMP=%ev_dump%"
"%TABUL%" %ev_args% <nul
set run_code=%errorlevel%
set "TABUL_SCREEN_DUMP="
if "%run_code%"=="0" (
  if defined ev_dump del "%ev_dump%" 2>nul
  exit /b 0
)
set "ev_meaning=runtime error %run_code%"
if "%run_code%"=="1" set "ev_meaning=an orderly stop"
if "%run_code%"=="2" set "ev_meaning=runtime error 002, file not found"
if "%run_code%"=="3" set "ev_meaning=runtime error 003, path not found"
if "%run_code%"=="4" set "ev_meaning=runtime error 004, too many open files"
if "%run_code%"=="5" set "ev_meaning=runtime error 005, access denied"
if "%run_code%"=="9009" set "ev_meaning=%TABUL% cannot be run"
if "%run_code%"=="129" set "ev_meaning=the console closed"
if "%run_code%"=="130" set "ev_meaning=stopped by Ctrl-C or Ctrl-Break"
if "%run_code%"=="143" set "ev_meaning=stopped by a log-off or shutdown"
set "ev_kept=it left no screen"
if defined ev_dump if exist "%ev_dump%" set "ev_kept=its screen is kept in %ev_dump%"
>&2 echo tabul %ev_args% failed with exit code %run_code% (%ev_meaning%); %ev_kept%
if not defined LOGDIR exit /b %run_code%
if "%run_code%"=="9009" exit /b %run_code%
rem The answer may hold any byte of the board's files: it goes to a file, not to the console.
"%TABUL%" --check %ev_args% <nul >"%LOGDIR%\check.%ev_name%.txt"
>&2 echo what tabul --check says about it is in %LOGDIR%\check.%ev_name%.txt
exit /b %run_code%

rem :check: what "tabul --check" says about tonight's AFTERMAIL, before the import. Its
rem warnings and problems go to standard error with what to do (all of it stays in LOGDIR as
rem check.tonight.txt); returns the check's exit code.
:check
set "ev_said=nul"
if defined TEMP set "ev_said=%TEMP%\tabul-check-%RANDOM%.txt"
if defined LOGDIR set "ev_said=%LOGDIR%\check.tonight.txt"
set "ev_again=tabul --check %GT% AFTERMAIL %ROUTING% %BULLETIN%"
"%TABUL%" --check %GT% AFTERMAIL %ROUTING% %BULLETIN% <nul >"%ev_said%"
set check_code=%errorlevel%
if "%check_code%"=="0" goto check_done
if "%check_code%"=="1" (
  >&2 echo %ev_again% found a problem ^(check exit code 1: tonight's AFTERMAIL would stop^):
) else if "%check_code%"=="2" (
  >&2 echo %ev_again% warns ^(check exit code 2: tonight's report leaves something out or goes elsewhere^):
) else (
  >&2 echo %ev_again% failed with exit code %check_code%; AFTERMAIL runs unchecked
  goto check_done
)
rem The answer is UTF-8, which cmd would read as if it were in the console's code page:
rem "find", which passes its lines on as they are, shows the problems, then the warnings, in
rem code page 65001. The block is read at once, so no line of this file is read in that code
rem page.
set "ev_cp="
for /f "tokens=2 delims=:" %%c in ('chcp 2^>nul') do for /f "tokens=1 delims=. " %%d in ("%%c") do set "ev_cp=%%d"
(
  if defined ev_cp chcp 65001 >nul 2>nul
  find "problem  " <"%ev_said%" 1>&2
  find "warning  " <"%ev_said%" 1>&2
  if defined ev_cp chcp %ev_cp% >nul 2>nul
)
if "%check_code%"=="1" >&2 echo What to do: mend each problem above; these commands say what is left:
if "%check_code%"=="2" >&2 echo What to do: mend each warning above before the next night; these commands say what is left:
call :settings
>&2 echo   "%TABUL%" --check %GT% AFTERMAIL %ROUTING% %BULLETIN%
:check_done
if not defined LOGDIR if defined TEMP del "%ev_said%" 2>nul
exit /b %check_code%

rem :tonight: the commands that give tonight's report once its cause is mended. AFTERMAIL
rem changes no marker, so it counts the same messages however often it runs.
:tonight
>&2 echo Once that is mended, these commands give tonight's report (AFTERMAIL counts the same messages again):
call :settings
>&2 echo   "%TABUL%" %GT% AFTERMAIL %ROUTING% %BULLETIN%
if defined WEEKLY if defined TABUL_HISTORY >&2 echo   "%TABUL%" --history 7 %WEEKLY%
exit /b 0

rem :settings: the commands that set what a run of TaBuL takes from this batch file: every
rem board drive, GTPATH and the history.
:settings
for %%d in (A B C D E F G H I J K L M N O P Q R S T U V W X Y Z) do (
  if defined TABUL_DRIVE_%%d >&2 call echo   set "TABUL_DRIVE_%%d=%%TABUL_DRIVE_%%d%%"
)
>&2 echo   set "GTPATH=%GTPATH%"
if defined TABUL_HISTORY >&2 echo   set "TABUL_HISTORY=%TABUL_HISTORY%"
exit /b 0

rem :weekly: the last 7 days as the bulletin WEEKLY, after a good AFTERMAIL. Its own lines on
rem standard error say what went wrong; the night's report stands whatever it gives.
:weekly
if not defined TABUL_HISTORY (
  >&2 echo WEEKLY %WEEKLY% is not made: it comes from the history that HISTORY keeps, and HISTORY is not set ^(such as set "HISTORY=\BBS\tabul-log\history.csv"^); tonight's report stands
  exit /b 0
)
"%TABUL%" --history 7 %WEEKLY% <nul
set weekly_code=%errorlevel%
if "%weekly_code%"=="0" exit /b 0
set "ev_failed=failed with exit code %weekly_code%"
set "ev_meaning=the weekly bulletins may not have been made"
if "%weekly_code%"=="1" set "ev_meaning=the weekly bulletins were not made; the line above says why"
if "%weekly_code%"=="2" set "ev_failed=ended with exit code 2"
if "%weekly_code%"=="2" set "ev_meaning=lines of the history were skipped, the lines above name them; the weekly bulletins were made from the rest"
if "%weekly_code%"=="64" set "ev_meaning=it did not take its words; the weekly bulletins were not made"
if "%weekly_code%"=="9009" set "ev_meaning=%TABUL% cannot be run"
>&2 echo tabul --history 7 %WEEKLY% %ev_failed% ^(%ev_meaning%^); tonight's report stands
if "%weekly_code%"=="1" (
  >&2 echo tabul --check --history 7 %WEEKLY% says:
  "%TABUL%" --check --history 7 %WEEKLY% <nul 1>&2
)
exit /b 0
