// Ids of the Windows resources of the program (tessora.rc); plain defines, for the resource
// compiler reads this file too.
#pragma once

// The program's icon: the lowest id, so Explorer shows it for the file.
#define TESSORA_IDI_APP 1
