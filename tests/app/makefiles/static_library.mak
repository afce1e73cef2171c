
## by Nemvo Derivezez ver. 1.1.2
## c compiler ------------------------------------------------------------
MAKE_DIR   = C:\vc\bin\amd64
CC         = "C:\vc\bin\amd64\cl.exe"
LINK       = "C:\vc\bin\amd64\lib.exe"
INCLUDES   = 
DEFINES    = 
NO_WARNING = 
CFLAGS     =  /O2 /MD /W0 /WX /Zi $(INCLUDES) $(DEFINES) $(NO_WARNING)

ENV_INCLUDE = C:\vc\include
ENV_LIB     = C:\vc\lib\amd64
ENV_LIBPATH = C:\vc\libpath

## resource compiler -----------------------------------------------------
RC      = "C:\sdk\bin\x64\rc.exe"
RCFLAGS =  

## files -----------------------------------------------------------------
TARGET = "{PROJECT}\Release\mylib.lib"


SRC1 = "lib\a.c"
OBJ1 = "Release\lib\a.obj"

SRC2 = "lib\b.cpp"
OBJ2 = "Release\lib\b.obj"

OBJ_ALL =  $(OBJ1)  $(OBJ2) 


LIB_ALL = 


ADD_ALL = 
ADD_CLEAN = 

PCH_SRC = 
PCH_HDR = 
PCH_OBJ = 
PCH_SRC_OBJ = 
PCH_C_OPT = /Yc$(PCH_HDR) /Fp$(PCH_OBJ)
PCH_U_OPT = /Yu$(PCH_OBJ) 


## target link -----------------------------------------------------------
TARGET : $(TARGET)

$(TARGET) : env_set $(PCH_OBJ) $(OBJ_ALL) $(LIB_ALL) $(ADD_ALL)
  $(LINK) /nologo  /OUT:$(TARGET) $(OBJ_ALL) $(LIB_ALL)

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

$(OBJ1) :: env_set
$(OBJ1) :: $(SRC1)
  $(CC) /c $(CFLAGS)  -Fo$(OBJ1) $(SRC1)

$(OBJ2) :: env_set
$(OBJ2) :: $(SRC2)
  $(CC) /c $(CFLAGS)  -Fo$(OBJ2) $(SRC2)








