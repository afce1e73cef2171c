
## by Nemvo Derivezez ver. 1.1.2
## c compiler ------------------------------------------------------------
MAKE_DIR   = C:\vc\bin
CC         = "C:\vc\bin\cl.exe"
LINK       = "C:\vc\bin\link.exe"
INCLUDES   = 
DEFINES    = 
NO_WARNING = 
CFLAGS     =  /Ox /MDd /EHsc /W3 /nologo  $(INCLUDES) $(DEFINES) $(NO_WARNING)

ENV_INCLUDE = C:\vc\include;C:\sdk\include
ENV_LIB     = C:\vc\lib
ENV_LIBPATH = 

## resource compiler -----------------------------------------------------
RC      = "C:\sdk\bin\rc.exe"
RCFLAGS = /nologo 

## files -----------------------------------------------------------------
TARGET = "{PROJECT}\out\Debug\app.exe"


SRC1 = "stdafx.cpp"
OBJ1 = "out\Debug\stdafx.obj"

SRC2 = "main.cpp"
OBJ2 = "out\Debug\main.obj"

SRC4 = "util.c"
OBJ4 = "out\Debug\util.obj"

OBJ_ALL =  $(OBJ1)  $(OBJ2)  $(OBJ4) 


LIB_ALL = 


ADD_ALL = 
ADD_CLEAN = 

PCH_SRC =  "stdafx.cpp" 
PCH_HDR =  "stdafx.h" 
PCH_OBJ =  "out\Debug\stdafx.pch" 
PCH_SRC_OBJ =  $(OBJ1) 
PCH_C_OPT = /Yc$(PCH_HDR) /Fp$(PCH_OBJ)
PCH_U_OPT = /Yu$(PCH_OBJ)  /FI$(PCH_OBJ) 


## target link -----------------------------------------------------------
TARGET : $(TARGET)

$(TARGET) : env_set $(PCH_OBJ) $(OBJ_ALL) $(LIB_ALL) $(ADD_ALL)
  $(LINK) /nologo /SUBSYSTEM:WINDOWS /OUT:$(TARGET) $(OBJ_ALL) $(LIB_ALL)

build : TARGET

rebuild : clean build

clean : $(ADD_CLEAN)
  del $(TARGET) $(OBJ_ALL) $(PCH_OBJ)


## environment variables -------------------------------------------------
env_set :
  @set PATH=$(PATH);$(MAKE_DIR)
  @set INCLUDE=$(ENV_INCLUDE)
  @set LIB=$(ENV_LIB)
  @set LIBPATH=$(ENV_LIBPATH)


## compile ---------------------------------------------------------------

$(OBJ2) :: env_set
$(OBJ2) :: $(SRC2)
  $(CC) /c $(CFLAGS)  $(PCH_U_OPT)  -Fo$(OBJ2) $(SRC2)

$(OBJ4) :: env_set
$(OBJ4) :: $(SRC4)
  $(CC) /c $(CFLAGS)  $(PCH_U_OPT)  -Fo$(OBJ4) $(SRC4)





$(PCH_OBJ) :: env_set
$(PCH_OBJ) :: $(PCH_HDR) $(PCH_SRC)
  $(CC) /c $(CFLAGS) $(PCH_C_OPT) /Fp$(PCH_OBJ) -Fo$(PCH_SRC_OBJ) $(PCH_SRC)

$(PCH_SRC_OBJ) : $(PCH_OBJ)




