
## by Nemvo Derivezez ver. 1.1.2
## c compiler ------------------------------------------------------------
MAKE_DIR   = C:\vc\bin
CC         = "C:\vc\bin\cl.exe"
LINK       = "C:\vc\bin\link.exe"
INCLUDES   = 
DEFINES    = 
NO_WARNING = 
CFLAGS     =  /Od /MT /EHsc /W1 /nologo  $(INCLUDES) $(DEFINES) $(NO_WARNING)

ENV_INCLUDE = C:\vc\include;C:\sdk\include
ENV_LIB     = C:\vc\lib
ENV_LIBPATH = 

## resource compiler -----------------------------------------------------
RC      = "C:\sdk\bin\rc.exe"
RCFLAGS = /nologo 

## files -----------------------------------------------------------------
TARGET = "{PROJECT}\Debug\target.exe"


SRC1 = "src\main.cpp"
OBJ1 = "Debug\src\main.obj"

SRC2 = "src\util\util.c"
OBJ2 = "Debug\src\util\util.obj"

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
  $(LINK) /nologo /SUBSYSTEM:CONSOLE /OUT:$(TARGET) $(OBJ_ALL) $(LIB_ALL)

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








