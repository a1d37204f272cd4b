/*
 * Gives the run's shared global variables their one definition; gtVersion starts at 15, the rest
 * have no explicit initializer.
 */
#include "driver/startup.h"

Text<255> gtPath;
uint8_t gtVersion = 15;
Text<255> params[6];
Text<255> controlFileName;
Text<255> bulletinBase;
Text<255> plainBulletinName;
Text<255> colourBulletinName;
Text<255> workName;
Text<255> messagePath;
Text<255> areaName;
uint16_t startYear, startMonth, startDay, startHour, startMinute;
bool pFlag;
int32_t memAtStart;
uint8_t areaCount;
MemoryMark memoryMark;
