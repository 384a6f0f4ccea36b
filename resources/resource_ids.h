#ifndef PINEWICK_RESOURCE_IDS_H
#define PINEWICK_RESOURCE_IDS_H

/* Shared by the resource script and the program; plain defines, since the
   resource compiler reads this file too. The lowest id, so the shell takes
   it as the program's icon. */
#define PINEWICK_ICON_ID 1

#endif
