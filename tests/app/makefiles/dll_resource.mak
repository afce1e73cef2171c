
## by Nemvo Derivezez ver. 1.1.2
## c compiler ------------------------------------------------------------
MAKE_DIR   = C:\vc\bin
CC         = "C:\vc\bin\cl.exe"
LINK       = "C:\vc\bin\link.exe"
INCLUDES   = 
DEFINES    = 
NO_WARNING = 
CFLAGS     =  /O1 /MTd /EHsc /Wall /nologo  $(INCLUDES) $(DEFINES) $(NO_WARNING)

ENV_INCLUDE = C:\vc\include;C:\sdk\include
ENV_LIB     = C:\vc\lib
ENV_LIBPATH = 

## resource compiler -----------------------------------------------------
RC      = "C:\sdk\bin\rc.exe"
RCFLAGS = /nologo /l 0x411

## files -----------------------------------------------------------------
TARGET = "{PROJECT}\Debug\plugin.dll"


SRC2 = "dll.cpp"
OBJ2 = "Debug\dll.obj"

SRC3 = "res\app.rc"
OBJ3 = "Debug\res\app.res"

OBJ_ALL =  $(OBJ2)  $(OBJ3) 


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
  $(LINK) /nologo /DLL /OUT:$(TARGET) $(OBJ_ALL) $(LIB_ALL)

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
  $(CC) /c $(CFLAGS)  -Fo$(OBJ2) $(SRC2)



$(OBJ3) :: env_set
$(OBJ3) :: $(SRC3)
  $(RC) $(RCFLAGS) -Fo$(OBJ3) $(SRC3)






